#include "qvCommon/BodyMotionState.h"

#include "qvCommon/TransformBlending.h"

namespace qv {

void extrapolateBodyState(BodyMotionState& out, const BodyMotionState& base, float dt) {
    out.angularVelocity = base.angularVelocity;
    // Turned at the mid-step angular velocity.
    const Vector3 midAngularVelocity = base.angularVelocity + 0.5f * out.angularAcceleration * dt;
    out.transform = integrateRotation(base.transform, midAngularVelocity, dt);
    out.angularVelocity = dt * out.angularAcceleration + base.angularVelocity;
    out.velocity = base.velocity;
    setTranslation(out.transform,
                   getTranslation(base.transform) + dt * base.velocity + 0.5f * out.acceleration * dt * dt);
    out.velocity = dt * out.acceleration + base.velocity;
}

void extrapolateBodyGroup(BodyMotionHistory& history, float dt, const BodyMotionGroup& base) {
    extrapolateBodyState(history.extrapolated[0], base[0], dt);
    for (size_t i = 0; i < 4; ++i) {
        extrapolateBodyState(history.extrapolated[5 + i], base[5 + i], dt);
        extrapolateBodyState(history.extrapolated[1 + i], base[1 + i], dt);
    }
    history.copy = history.extrapolated;
    history.base = base;
}

}  // namespace qv
