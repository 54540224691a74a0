#include "qvCommon/MotionFormulas.h"

#include <algorithm>
#include <cmath>

namespace qv {

float maxCornerSpeed(float radius, float friction, float bankAngle) {
    const float grip = std::tan(bankAngle) + friction;
    if (grip <= 0.0f) {
        return 0.0f;
    }
    return std::sqrt(kMotionGravity * radius * grip);
}

float requiredFriction(float radius, float speed, float bankAngle) {
    return speed * speed / radius / kMotionGravity - std::tan(bankAngle);
}

float lateralAccelerationInG(float speed, float radius) { return speed * speed / kMotionGravity / radius; }

double firstOrderResponse(double mass, double damping, double force, double vStart, double t) {
    if (damping == 0.0) {
        return vStart - force * t / mass;
    }
    const double settled = force / damping;
    return (vStart + settled) * std::exp(-damping * t / mass) - settled;
}

float contactLength(float radius, float deflection) {
    if (!(deflection > 0.0f && deflection < radius)) {
        return 0.0f;
    }
    const float rest = radius - deflection;
    return 2.0f * std::sqrt(radius * radius - rest * rest);
}

float slipAngle(float lateralVelocity, float longitudinalVelocity) {
    if (longitudinalVelocity == 0.0f) {
        return 0.0f;
    }
    return std::atan(-lateralVelocity / std::abs(longitudinalVelocity));
}

float angleFromDot(const Vector3d& a, const Vector3d& b) {
    constexpr double kHalfPi = static_cast<double>(1.5707963705062866f);
    const double d = glm::dot(a, b);
    if (d > -1.0 && d < 1.0) {
        return static_cast<float>(-std::asin(d));
    }
    return static_cast<float>(d >= 1.0 ? -kHalfPi : kHalfPi);
}

float shapedPower(float exponentAtOne, float exponentAtZero, float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    const float exponent = std::cos(3.14159f * x) * (exponentAtZero - exponentAtOne) / 2.0f +
                           (exponentAtOne + exponentAtZero) / 2.0f;
    return std::pow(x, exponent);
}

double boundedBlend(double target, double current, double period, double rate, double step) {
    if (period == 0.0) {
        return target;
    }
    const double k = std::clamp(rate * step / period, 0.04, 1.0);
    if (k >= 1.0) {
        return target;
    }
    return current + (target - current) * k;
}

double binomial(uint32_t n, uint32_t k) {
    if (n < k) {
        return 0.0;
    }
    double result = 1.0;
    for (uint32_t i = 1; i <= k; ++i) {
        result *= static_cast<double>(n - i + 1) / static_cast<double>(i);
    }
    return result;
}

}  // namespace qv
