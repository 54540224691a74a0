#include "qvCommon/TransformBlending.h"
#include "support/MathExpect.h"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace qv {
namespace {

using test::expectNear;

constexpr float kPi = std::numbers::pi_v<float>;

Matrix44 rotationY(float radians) { return glm::rotate(Matrix44(1.0f), radians, Vector3(0, 1, 0)); }

TEST(TransformBlendingTest, DecomposeSeparatesTranslationRotationAndScale) {
    const Matrix44 m = fromTransform(Vector3(1, 2, 3), Vector3(0, 90, 0), Vector3(2, 3, 4));
    Vector3 translation, scale;
    glm::quat rotation;
    decomposeTransform(m, translation, rotation, scale);
    EXPECT_EQ(translation, Vector3(1, 2, 3));
    expectNear(scale, Vector3(2, 3, 4));
    expectNear(Vector3(glm::mat4_cast(rotation)[2]), Vector3(getAxisZ(m)) / 4.0f);

    // The double form narrows the translation through float.
    Matrix44d md(1.0);
    md[3] = glm::dvec4(0.1, 1e-3, 12345.678, 1.0);
    Vector3d translationD;
    glm::dquat rotationD;
    decomposeRigid(md, translationD, rotationD);
    EXPECT_EQ(translationD, Vector3d(Vector3(0.1f, 1e-3f, 12345.678f)));
    EXPECT_EQ(rotationD, glm::dquat(1.0, 0.0, 0.0, 0.0));
}

TEST(TransformBlendingTest, InterpolateReproducesEndsAndTakesTheShortArc) {
    const Matrix44 a = fromTransform(Vector3(0, 0, 0), Vector3(0, 170, 0), Vector3(1, 1, 1));
    const Matrix44 b = fromTransform(Vector3(10, 0, -4), Vector3(0, -170, 0), Vector3(3, 3, 3));
    expectNear(interpolate(a, b, 0.0f), a, 1e-4f);
    expectNear(interpolate(a, b, 1.0f), b, 1e-4f);

    // Halfway between +170 and -170 degrees lies 180, not 0.
    const Matrix44 half = interpolate(a, b, 0.5f);
    expectNear(getTranslation(half), Vector3(5, 0, -2));
    expectNear(getAxisX(half), Vector3(-2, 0, 0), 1e-3f);
    expectNear(getAxisZ(half), Vector3(0, 0, -2), 1e-3f);

    // Beyond 1 extrapolates the translation.
    expectNear(getTranslation(interpolate(a, b, 2.0f)), Vector3(20, 0, -8), 1e-4f);
}

TEST(TransformBlendingTest, IntegrateRotationTurnsAboutTheOwnPosition) {
    Matrix44 sheared = fromTransform(Vector3(1, 2, 3), Vector3(10, 20, 30), Vector3(1, 2, 3));
    sheared[1].x += 0.3f;
    const Matrix44 still = integrateRotation(sheared, Vector3(0.0000005f, 0, 0), 1.0f);
    EXPECT_EQ(std::memcmp(&still, &sheared, sizeof(Matrix44)), 0);

    const Matrix44 m = fromTransform(Vector3(1, 2, 3), Vector3(0.0f), Vector3(2.0f));
    const Matrix44 turned = integrateRotation(m, Vector3(0, kPi, 0), 1.0f);
    expectNear(getTranslation(turned), Vector3(1, 2, 3));
    expectNear(getAxisX(turned), Vector3(-2, 0, 0), 1e-5f);
    expectNear(getAxisZ(turned), Vector3(0, 0, -2), 1e-5f);
}

TEST(TransformBlendingTest, ExtrapolateTransformMovesAndTurns) {
    const Matrix44 m = fromTransform(Vector3(1, 2, 3), Vector3(0, 30, 0), Vector3(1.0f));
    const Matrix44 moved = extrapolateTransform(m, Vector3(1, 0, 0), Vector3(0.0f), 0.5f);
    EXPECT_EQ(getTranslation(moved), Vector3(1.5f, 2, 3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(moved[i], m[i]);
    }

    // A quarter turn about world Y over one second matches integrateRotation.
    const Vector3 w(0, kPi / 2, 0);
    const Matrix44 turned = extrapolateTransform(m, Vector3(0.0f), w, 1.0f);
    expectNear(turned, integrateRotation(m, w, 1.0f), 1e-5f);
}

TEST(TransformBlendingTest, ExtrapolateFromPairContinuesTheChange) {
    const Matrix44 a = fromTransform(Vector3(0, 0, 0), Vector3(0.0f), Vector3(1.0f));
    const Matrix44 b = fromTransform(Vector3(1, 0, 2), Vector3(0.0f), Vector3(2.0f));
    const Matrix44 ahead = extrapolateFromPair(a, b, 0.5f, 0.25f);
    expectNear(getTranslation(ahead), Vector3(1.5f, 0, 3));
    expectNear(getAxisY(ahead), Vector3(0, 2, 0));  // the later sample's scale
}

TEST(TransformBlendingTest, ExtrapolateFromPairAcrossAQuaternionSignChange) {
    // Rolling from -89 to -91 degrees about X: the decomposed quaternions come back on
    // opposite hemispheres, yet the prediction must carry on turning to about -93 degrees.
    const Vector3 xAxis(1, 0, 0);
    const float degree = kPi / 180.0f;
    const Matrix44 a = glm::rotate(Matrix44(1.0f), -89.0f * degree, xAxis);
    const Matrix44 b = glm::rotate(Matrix44(1.0f), -91.0f * degree, xAxis);
    Vector3 t, s;
    glm::quat qa, qb;
    decomposeTransform(a, t, qa, s);
    decomposeTransform(b, t, qb, s);
    ASSERT_LT(glm::dot(qa, qb), 0.0f);  // the case this test is about

    const Matrix44 ahead = extrapolateFromPair(a, b, 0.1f, 0.1f);
    expectNear(ahead, glm::rotate(Matrix44(1.0f), -93.0f * degree, xAxis), 2e-3f);
}

TEST(TransformBlendingTest, VelocitiesBetweenTransforms) {
    const Matrix44 a = fromTransform(Vector3(1, 2, 3), Vector3(10, 20, 30), Vector3(1.0f));
    EXPECT_EQ(angularVelocityBetween(a, a, 0.1f), Vector3(0.0f));

    const Matrix44 b = rotationY(kPi / 2) * a;
    expectNear(angularVelocityBetween(a, b, 0.5f), Vector3(0, kPi, 0), 1e-4f);
    // The other way round turns backwards.
    expectNear(angularVelocityBetween(b, a, 0.5f), Vector3(0, -kPi, 0), 1e-4f);

    Matrix44 c = a;
    setTranslation(c, Vector3(2, 2, 1));
    EXPECT_EQ(linearVelocityBetween(a, c, 0.5f), Vector3(2, 0, -4));
}

TEST(TransformBlendingTest, LookAtTransformFacesTheTarget) {
    EXPECT_EQ(lookAtTransform(Vector3(5, 6, 7) + Vector3(0.000005f, 0, 0), Vector3(5, 6, 7)), Matrix44(1.0f));

    const Matrix44 ahead = lookAtTransform(Vector3(1, 2, 3), Vector3(1, 2, -10));
    expectNear(getAxisX(ahead), Vector3(1, 0, 0));
    expectNear(getAxisY(ahead), Vector3(0, 1, 0));
    expectNear(getAxisZ(ahead), Vector3(0, 0, 1));
    EXPECT_EQ(getTranslation(ahead), Vector3(1, 2, 3));

    // Looking down at a target keeps the up vector's y positive; forward is -Z.
    const Matrix44 down = lookAtTransform(Vector3(0, 10, 0), Vector3(10, 0, 0));
    expectNear(getNegatedAxisZ(down), glm::normalize(Vector3(1, -1, 0)));
    EXPECT_GT(getAxisY(down).y, 0.0f);
    EXPECT_TRUE(isValid(down));
}

TEST(TransformBlendingTest, LookAtSafeNudgesAVerticalView) {
    const Vector3 up(0, 1, 0);
    EXPECT_EQ(lookAtSafe(Vector3(0, 10, 0), Vector3(0.0f), up),
              glm::lookAtRH(Vector3(0, 10, 0), Vector3(0, 0, 0.001f), up));
    EXPECT_TRUE(isFinite(lookAtSafe(Vector3(0, 10, 0), Vector3(0.0f), up)));
    EXPECT_EQ(lookAtSafe(Vector3(0, 5, 3), Vector3(0, 0, 7), up),
              glm::lookAtRH(Vector3(0, 5, 3), Vector3(0, 0, 7.001f), up));
    EXPECT_EQ(lookAtSafeLH(Vector3(0, 10, 0), Vector3(0.0f), up),
              glm::lookAtLH(Vector3(0, 10, 0), Vector3(0, 0, 0.001f), up));
    // Nothing to guard: the centre is kept.
    EXPECT_EQ(lookAtSafe(Vector3(1, 5, 3), Vector3(0, 0, 7), up),
              glm::lookAtRH(Vector3(1, 5, 3), Vector3(0, 0, 7), up));
}

TEST(TransformBlendingTest, SphereAgainstCone) {
    const Vector3 apex(0, 0, 0);
    const Vector3 axis(0, 0, -1);
    struct Case {
        Vector3 center;
        float radius;
        float angle;
        bool expected;
        const char* shows;
    } cases[] = {
        {{0, 0, -10}, 1.0f, 30.0f, true, "on the axis inside the cone"},
        {{0, 0, 0}, 0.5f, 30.0f, true, "centred on the apex"},
        {{20, 0, -10}, 1.0f, 30.0f, false, "well to the side"},
        {{6.5f, 0, -10}, 1.0f, 30.0f, true, "outside the cone but within its radius of the side"},
        {{0, 0, 5}, 1.0f, 30.0f, false, "behind the apex, out of reach"},
        {{0, 0, 0.9f}, 1.0f, 30.0f, true, "behind the apex, touching it"},
        {{500, 0, -10}, 1.0f, 120.0f, true, "an angle above 89 is taken as 89"},
        {{1000, 0, -10}, 1.0f, 120.0f, false, "and widens no further"},
        {{1000, 0, 1}, 1.0f, 120.0f, false, "even at 89 a point level with the apex is outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(sphereIntersectsCone(c.center, c.radius, apex, axis, c.angle), c.expected);
    }
    EXPECT_FALSE(sphereIntersectsCone(Vector3(500, 0, -10), 1.0f, apex, axis, 30.0f));
}

TEST(TransformBlendingTest, MergeAndTransformSpheres) {
    EXPECT_EQ(mergeSpheres(Vector4(0, 0, 0, 1), Vector4(4, 0, 0, 1)), Vector4(2, 0, 0, 3));
    EXPECT_EQ(mergeSpheres(Vector4(1, 1, 1, 2), Vector4(1, 1, 1, 2)), Vector4(1, 1, 1, 2));
    EXPECT_EQ(mergeSpheres(Vector4(0, 0, 0, 10), Vector4(1, 0, 0, 1)), Vector4(0, 0, 0, 10));
    EXPECT_EQ(mergeSpheres(Vector4(1, 0, 0, 1), Vector4(0, 0, 0, 10)), Vector4(0, 0, 0, 10));

    const Vector4 sphere(1, 0, 0, 2);
    const Vector4 rotated = transformSphere(sphere, fromTransform(Vector3(0, 5, 0), Vector3(0, 0, 90), Vector3(1.0f)));
    expectNear(Vector3(rotated), Vector3(0, 6, 0), 1e-4f);
    EXPECT_NEAR(rotated.w, 2.0f, 1e-5f);
    const Vector4 scaled = transformSphere(sphere, fromTransform(Vector3(0.0f), Vector3(0.0f), Vector3(2.0f)));
    EXPECT_EQ(scaled, Vector4(2, 0, 0, 4));
    EXPECT_FLOAT_EQ(transformSphere(sphere, fromTransform(Vector3(0.0f), Vector3(0.0f), Vector3(1, 3, 2))).w, 6.0f);

    Matrix44 noW(1.0f);
    noW[3].w = 0.0f;
    EXPECT_EQ(transformSphere(sphere, noW).w, 0.0f);
}

TEST(TransformBlendingTest, AngleHelpers) {
    EXPECT_FLOAT_EQ(normalizeAngleToUnit(-kPi / 2), 0.75f);
    EXPECT_NEAR(normalizeAngleToUnit(7 * kPi), 0.5f, 1e-6f);
    EXPECT_EQ(normalizeAngleToUnit(-1e-8f), 1.0f);
    EXPECT_EQ(normalizeAngleToUnit(0.0f), 0.0f);

    EXPECT_EQ(directionFromAngles(0.0f, 37.0f), Vector3(0, -1, 0));
    // 0.017453 per degree leaves 90 degrees just short of a right angle.
    expectNear(directionFromAngles(90.0f, 90.0f), Vector3(-1, 0, 0), 1e-4f);
    expectNear(directionFromAngles(90.0f, 180.0f), Vector3(0, 0, 1), 1e-4f);
}

TEST(TransformBlendingTest, FastApproximations) {
    for (float x : {-20.0f, -3.0f, -1.0f, -0.3f, 0.0f, 0.5f, 1.0f, 2.0f, 100.0f}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(fastAtan(x), std::atan(x), 0.002f);
        EXPECT_EQ(std::signbit(fastAtan(x)), std::signbit(x));
    }
    for (float x : {0.0f, 0.1f, 0.5f, 1.0f}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(fastNegExp(x), std::exp(-x), 0.01f);
    }
    EXPECT_FLOAT_EQ(halflifeToDamping(1.0f, 0.0f), 2.7725887f);
    EXPECT_FLOAT_EQ(dampingRatioToStiffness(0.5f, 3.0f), 9.0f);
}

// Steps a spring from rest at 0 towards 1 and reports the largest position it reached.
float peakTowardsOne(float ratio, float& finalX) {
    float x = 0.0f;
    float v = 0.0f;
    float peak = x;
    for (int i = 0; i < 600; ++i) {
        springDamperExactRatio(x, v, 1.0f, 0.0f, ratio, 0.2f, 1.0f / 60.0f, 1e-5f);
        peak = std::max(peak, x);
    }
    finalX = x;
    return peak;
}

TEST(TransformBlendingTest, SpringDamperOvershootsOnlyWhenUnderDamped) {
    struct Case {
        float ratio;
        bool overshoots;
        const char* shows;
    } cases[] = {
        {1.0f, false, "critically damped"},
        {0.5f, true, "under-damped"},
        {2.0f, false, "over-damped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        float finalX = 0.0f;
        const float peak = peakTowardsOne(c.ratio, finalX);
        EXPECT_EQ(peak > 1.0001f, c.overshoots) << peak;
        EXPECT_NEAR(finalX, 1.0f, 0.01f);
    }

    // A half-life of 0 lands almost on the goal in one step.
    float x = 0.0f;
    float v = 0.0f;
    springDamperExactRatio(x, v, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f / 60.0f, 1e-5f);
    EXPECT_NEAR(x, 1.0f, 1e-4f);

    // A NaN stiffness matches no case and leaves the state alone.
    x = 0.25f;
    v = 0.5f;
    springDamperExactRatio(x, v, 1.0f, 0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 0.1f, 1e-5f);
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(v, 0.5f);
}

}  // namespace
}  // namespace qv
