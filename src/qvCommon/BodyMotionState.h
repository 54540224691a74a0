#pragma once
// A rigid body's kinematic state carried forward by a short constant-acceleration step,
// kept in groups of nine bodies (a main body and two sets of four parts).

#include "qvCommon/MathTypes.h"

#include <array>

namespace qv {

struct BodyMotionState {
    Matrix44 transform{1.0f};
    Vector3 angularVelocity{0.0f};      // rad/s, world axes
    Vector3 velocity{0.0f};             // m/s
    Vector3 angularAcceleration{0.0f};  // rad/s^2
    Vector3 acceleration{0.0f};         // m/s^2
};

// Index 0 the main body, 1-4 the first set of four parts, 5-8 the second.
using BodyMotionGroup = std::array<BodyMotionState, 9>;

struct BodyMotionHistory {
    BodyMotionGroup extrapolated;
    BodyMotionGroup copy;  // of extrapolated
    BodyMotionGroup base;  // the group extrapolated from
};

// Writes out from base over dt seconds, applying the accelerations already held in out.
void extrapolateBodyState(BodyMotionState& out, const BodyMotionState& base, float dt);
// Extrapolates every state of base into history.extrapolated (accelerations taken from
// there), copies the result, and keeps base.
void extrapolateBodyGroup(BodyMotionHistory& history, float dt, const BodyMotionGroup& base);

}  // namespace qv
