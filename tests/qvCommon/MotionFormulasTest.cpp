#include "qvCommon/MotionFormulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qv {
namespace {

TEST(MotionFormulasTest, CorneringOnABankedCurve) {
    EXPECT_NEAR(maxCornerSpeed(100.0f, 1.0f, 0.0f), 31.31f, 0.01f);
    EXPECT_NEAR(requiredFriction(100.0f, 31.31f, 0.0f), 1.0f, 0.001f);
    EXPECT_NEAR(maxCornerSpeed(100.0f, 1.0f, 0.1f), std::sqrt(980.6f * 1.10033f), 0.01f);
    // A bank steeper than the friction can hold gives no speed rather than NaN.
    EXPECT_EQ(maxCornerSpeed(100.0f, 0.1f, -0.2f), 0.0f);
    EXPECT_NEAR(lateralAccelerationInG(31.31f, 100.0f), 1.0f, 0.001f);
}

TEST(MotionFormulasTest, FirstOrderResponse) {
    EXPECT_DOUBLE_EQ(firstOrderResponse(1.0, 0.0, 2.0, 5.0, 1.0), 3.0);
    EXPECT_NEAR(firstOrderResponse(1.0, 1.0, 0.0, 5.0, std::numbers::ln2), 2.5, 1e-12);
    // With a force the speed settles at -F/k.
    EXPECT_NEAR(firstOrderResponse(2.0, 4.0, 8.0, 5.0, 100.0), -2.0, 1e-12);
}

TEST(MotionFormulasTest, ContactLengthAndAngles) {
    EXPECT_NEAR(contactLength(0.3f, 0.01f), 0.1536f, 0.0001f);
    EXPECT_EQ(contactLength(0.3f, 0.0f), 0.0f);
    EXPECT_EQ(contactLength(0.3f, 0.3f), 0.0f);
    EXPECT_EQ(contactLength(0.3f, -0.1f), 0.0f);

    EXPECT_EQ(slipAngle(1.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(slipAngle(1.0f, 1.0f), -std::numbers::pi_v<float> / 4);
    EXPECT_FLOAT_EQ(slipAngle(1.0f, -1.0f), -std::numbers::pi_v<float> / 4);  // reversing keeps the sign

    EXPECT_FLOAT_EQ(angleFromDot(Vector3d(1, 0, 0), Vector3d(0.5, 0, 0)), static_cast<float>(-std::asin(0.5)));
    // Dot products beyond [-1, 1] (unnormalised input) clamp instead of giving NaN.
    EXPECT_EQ(angleFromDot(Vector3d(2, 0, 0), Vector3d(1, 0, 0)), -1.5707963705062866f);
    EXPECT_EQ(angleFromDot(Vector3d(1, 0, 0), Vector3d(1, 0, 0)), -1.5707963705062866f);
    EXPECT_EQ(angleFromDot(Vector3d(-3, 0, 0), Vector3d(1, 0, 0)), 1.5707963705062866f);
}

TEST(MotionFormulasTest, ShapedPowerBlendAndBinomial) {
    EXPECT_NEAR(shapedPower(2.0f, 1.0f, 0.5f), std::pow(0.5f, 1.5f), 1e-5f);
    EXPECT_EQ(shapedPower(2.0f, 1.0f, 3.0f), 1.0f);
    EXPECT_NEAR(shapedPower(2.0f, 1.0f, 0.1f), 0.1f, 0.01f);  // near 0 the exponent is the one at 0

    EXPECT_DOUBLE_EQ(boundedBlend(10.0, 0.0, 1.0, 0.01, 1.0), 0.4);  // k raised to 0.04
    EXPECT_DOUBLE_EQ(boundedBlend(10.0, 0.0, 1.0, 0.5, 1.0), 5.0);
    EXPECT_DOUBLE_EQ(boundedBlend(10.0, 0.0, 1.0, 3.0, 1.0), 10.0);
    EXPECT_DOUBLE_EQ(boundedBlend(10.0, 0.0, 0.0, 0.5, 1.0), 10.0);

    EXPECT_EQ(binomial(5, 2), 10.0);
    EXPECT_EQ(binomial(2, 5), 0.0);
    EXPECT_EQ(binomial(7, 0), 1.0);
    EXPECT_EQ(binomial(10, 10), 1.0);
    EXPECT_NEAR(binomial(52, 5), 2598960.0, 1e-6);
}

}  // namespace
}  // namespace qv
