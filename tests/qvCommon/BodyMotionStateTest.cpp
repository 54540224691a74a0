#include "qvCommon/BodyMotionState.h"

#include "qvCommon/TransformBlending.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

BodyMotionState movingBody() {
    BodyMotionState state;
    state.transform = fromTransform(Vector3(1, 2, 3), Vector3(10, 20, 30), Vector3(1.0f));
    state.angularVelocity = Vector3(0, 1, 0);
    state.velocity = Vector3(1, 0, 0);
    return state;
}

TEST(BodyMotionStateTest, DefaultsAreAtRest) {
    const BodyMotionHistory history;
    for (const BodyMotionGroup* group : {&history.extrapolated, &history.copy, &history.base}) {
        for (const BodyMotionState& state : *group) {
            EXPECT_EQ(state.transform, Matrix44(1.0f));
            EXPECT_EQ(state.velocity, Vector3(0.0f));
            EXPECT_EQ(state.acceleration, Vector3(0.0f));
        }
    }
}

TEST(BodyMotionStateTest, ConstantAccelerationStep) {
    BodyMotionState base;
    base.velocity = Vector3(1, 0, 0);
    BodyMotionState out;
    out.acceleration = Vector3(0, -10, 0);
    extrapolateBodyState(out, base, 0.1f);
    EXPECT_NEAR(out.transform[3].x, 0.1f, 1e-6f);
    EXPECT_NEAR(out.transform[3].y, -0.05f, 1e-6f);
    EXPECT_NEAR(out.velocity.y, -1.0f, 1e-6f);
    EXPECT_EQ(out.velocity.x, 1.0f);
    // No rotation: the axes are kept.
    EXPECT_EQ(Vector3(out.transform[0]), Vector3(1, 0, 0));
    EXPECT_EQ(Vector3(out.transform[2]), Vector3(0, 0, 1));
}

TEST(BodyMotionStateTest, ZeroStepKeepsTheBaseButNotItsAccelerations) {
    const BodyMotionState base = movingBody();
    BodyMotionState out;
    out.acceleration = Vector3(5, 5, 5);
    out.angularAcceleration = Vector3(1, 1, 1);
    extrapolateBodyState(out, base, 0.0f);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(out.transform[i][j], base.transform[i][j], 1e-6f);
        }
    }
    EXPECT_EQ(out.velocity, base.velocity);
    EXPECT_EQ(out.angularVelocity, base.angularVelocity);
    EXPECT_EQ(out.acceleration, Vector3(5, 5, 5));
}

TEST(BodyMotionStateTest, AngularAccelerationTurnsAtTheMidStepRate) {
    const BodyMotionState base = movingBody();
    BodyMotionState out;
    out.angularAcceleration = Vector3(0, 2, 0);
    extrapolateBodyState(out, base, 0.5f);
    // Mid-step rate 1 + 0.5 * 2 * 0.5 = 1.5 rad/s about Y.
    const Matrix44 expected = integrateRotation(base.transform, Vector3(0, 1.5f, 0), 0.5f);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(out.transform[i][j], expected[i][j], 1e-6f);
        }
    }
    EXPECT_EQ(out.angularVelocity, Vector3(0, 2, 0));
}

TEST(BodyMotionStateTest, GroupFillsAllNineAndKeepsBaseAndCopy) {
    BodyMotionGroup base;
    for (size_t i = 0; i < base.size(); ++i) {
        base[i].velocity = Vector3(static_cast<float>(i), 0, 0);
    }
    BodyMotionHistory history;
    history.extrapolated[7].acceleration = Vector3(0, 0, 2);
    extrapolateBodyGroup(history, 1.0f, base);
    for (size_t i = 0; i < base.size(); ++i) {
        SCOPED_TRACE(i);
        const float z = i == 7 ? 1.0f : 0.0f;
        EXPECT_EQ(getTranslation(history.extrapolated[i].transform), Vector3(static_cast<float>(i), 0, z));
        EXPECT_EQ(history.copy[i].transform, history.extrapolated[i].transform);
        EXPECT_EQ(history.base[i].velocity, base[i].velocity);
    }
}

}  // namespace
}  // namespace qv
