#include "qvPhysicsQX/ArcadeStabilityControl.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace qv {
namespace {

constexpr float kGravity = 9.806f;  // m/s^2
constexpr double kAiYawScale = 10.0;

double signOf(double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }

}  // namespace

void ArcadeStabilityControl::init(IArcadeStabilityCar& car) {
    car_ = &car;
    dragGain_ = 5.0f;
    yawGain_ = 30.0f;
    strength_ = 0.0f;
    aiMode = false;
}

void ArcadeStabilityControl::step(double /*dt*/) {
    if (strength_ <= kMinStrength) return;
    assert(car_ && "init before step");
    const IArcadeStabilityCar& car = *car_;
    // Positive when the rear axle slides more than the front.
    const float front = static_cast<float>((car.slipAngle(0) + car.slipAngle(1)) * 0.5);
    const float rear = static_cast<float>((car.slipAngle(2) + car.slipAngle(3)) * 0.5);
    const float oversteer = std::fabs(rear) - std::fabs(front);
    if (aiMode) {
        stepAi();
    } else {
        stepPlayer(oversteer);
    }
}

void ArcadeStabilityControl::stepAi() {
    const glm::dvec3 local = car_->bodyLocalVelocity();
    if (!(local.z > kMinAiForwardSpeed)) return;
    const double beta = std::atan(local.x / local.z);
    if (!(std::fabs(beta) > kAiSlipDeadZone)) return;
    // The dead zone is taken off towards zero, so a slide either way gets the same push back.
    const double clamped = std::clamp(beta, -kAiSlipLimit, kAiSlipLimit);
    const double beyondDeadZone = signOf(clamped) * (std::fabs(clamped) - kAiSlipDeadZone);
    const double torque = car_->bodyMass() * beyondDeadZone * strength_ * kAiYawScale;
    car_->addBodyLocalTorque({0.0, torque, 0.0});
}

void ArcadeStabilityControl::stepPlayer(float oversteer) {
    tractionIntervention = false;
    IArcadeStabilityCar& car = *car_;
    const bool active = strength_ > 0.0f && car.speed() * 3.6f > kMinPlayerSpeed;
    if (!active) return;

    if (!car.hasTractionControl()) {
        for (int wheel = 0; wheel < 4; ++wheel) {
            if (car.slipRatio(wheel) > 0.0 && car.slipMeasure(wheel) > 2.0) {
                tractionIntervention = true;
                car.setTractionControlThrottleFactor(0.25f);
            }
        }
    }
    if (!car.hasAntiLock()) {
        for (int wheel = 0; wheel < 4; ++wheel) {
            const bool locking = car.slipRatio(wheel) < 0.0 && car.slipMeasure(wheel) > 1.8;
            car.setBrakeFactor(wheel, locking ? 0.0 : 1.0);
        }
    }
    if (!(oversteer > 0.0f)) return;

    const double mass = car.bodyMass();
    const double s = signOf(car.slipAngle(2));
    car.addBodyLocalTorque({0.0, -s * oversteer * mass * strength_ * yawGain_, 0.0});
    const glm::dvec3 velocity = car.bodyVelocity();
    const double speed = glm::length(velocity);
    // A body at rest has no direction of travel to drag against.
    if (!(speed > 0.0)) return;
    const double drag = -dragGain_ * std::fabs(oversteer) * mass * static_cast<double>(kGravity);
    car.addBodyForceAtRelativePosition(velocity * (drag / speed), glm::dvec3(0.0));
}

}  // namespace qv
