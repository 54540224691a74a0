#pragma once
// Closed-form formulas shared by the vehicle physics and the AI: cornering on a banked
// curve with friction, a first-order response, a wheel's contact length, angles from
// velocities and dot products, a shaped power curve, a bounded blend and a binomial
// coefficient. Angles are radians; g is 9.806 m/s^2.

#include "qvCommon/MathTypes.h"

#include <cstdint>

namespace qv {

inline constexpr float kMotionGravity = 9.806f;  // m/s^2

// The highest speed (m/s) on a curve of radius r (m) with friction mu and bank angle theta:
// sqrt(g r (tan theta + mu)), or 0 when tan theta + mu <= 0.
float maxCornerSpeed(float radius, float friction, float bankAngle);
// The friction a speed v (m/s) needs on that curve: v^2 / r / g - tan theta.
float requiredFriction(float radius, float speed, float bankAngle);
// v^2 / g / r, in g.
float lateralAccelerationInG(float speed, float radius);

// The exact solution of m v' = -k v - F from v(0) = vStart after time t; without damping
// (k = 0) the constant-force solution.
double firstOrderResponse(double mass, double damping, double force, double vStart, double t);

// The length (m) of the contact patch of a wheel of radius r deflected by h: 2 sqrt(r^2 - (r - h)^2)
// when 0 < h < r, otherwise 0.
float contactLength(float radius, float deflection);
// atan(-lateral / |longitudinal|), 0 when the longitudinal velocity is 0.
float slipAngle(float lateralVelocity, float longitudinalVelocity);
// -asin(a . b), the dot product clamped to [-1, 1]; the vectors are not normalised here.
float angleFromDot(const Vector3d& a, const Vector3d& b);

// x^e with x clamped to [0, 1], the exponent moving along half a cosine wave from
// exponentAtZero at x = 0 to exponentAtOne at x = 1.
float shapedPower(float exponentAtOne, float exponentAtZero, float x);
// A step of current towards target: with k = rate * step / period clamped to [0.04, 1],
// target when k reaches 1, else current + (target - current) * k; target when period is 0.
double boundedBlend(double target, double current, double period, double rate, double step);
// C(n, k): 0 when n < k, 1 when k = 0.
double binomial(uint32_t n, uint32_t k);

}  // namespace qv
