#include "qvCommon/MathTypes.h"

#include "support/ExpectError.h"
#include "support/MathExpect.h"

#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace qv {
namespace {

using test::expectNear;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(MathTypesTest, FromTransformUsesTheContentDegreeConstant) {
    // 90 * 0.017453 is 1.57077, just short of a right angle.
    const Matrix44 m = fromTransform(Vector3(0.0f), Vector3(90.0f, 0.0f, 0.0f), Vector3(1.0f));
    const Vector3 p = transformPoint(Vector3(0.0f, 1.0f, 0.0f), m);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, std::cos(1.57077f));
    EXPECT_FLOAT_EQ(p.z, std::sin(1.57077f));
    EXPECT_NE(p.y, 0.0f);
}

TEST(MathTypesTest, FromTransformScalesThenRotatesXYZThenMoves) {
    const Vector3 position(10.0f, 20.0f, 30.0f);
    expectNear(transformPoint(Vector3(1, 0, 0), fromTransform(position, Vector3(0.0f), Vector3(2.0f))),
               position + Vector3(2, 0, 0));
    expectNear(transformPoint(Vector3(1, 0, 0), fromTransform(position, Vector3(0, 0, 90), Vector3(2.0f))),
               position + 2.0f * Vector3(std::cos(1.57077f), std::sin(1.57077f), 0.0f));

    // X first: (0,1,0) -> Rx(90) -> (0,0,1) -> Ry(90) -> (1,0,0). The reverse order would leave (0,0,1).
    expectNear(transformPoint(Vector3(0, 1, 0), fromTransform(Vector3(0.0f), Vector3(90, 90, 0), Vector3(1.0f))),
               Vector3(1, 0, 0), 1e-4f);

    // The double overload builds the same transform.
    const Matrix44d md = fromTransform(Vector3d(1, 2, 3), Vector3d(30, -45, 60), Vector3d(1, 2, 3));
    expectNear(Matrix44(md), fromTransform(Vector3(1, 2, 3), Vector3(30, -45, 60), Vector3(1, 2, 3)));
    EXPECT_EQ(md[3], glm::dvec4(1, 2, 3, 1));
}

TEST(MathTypesTest, EulerAnglesMatchYawPitchRollAndRoundTrip) {
    const Vector3 angles(0.3f, -0.2f, 1.1f);
    const Vector3 position(5.0f, -6.0f, 7.0f);
    const Matrix44 m = fromEulerAngles(angles, position);

    Matrix44 expected = glm::eulerAngleYXZ(-angles.x, -angles.y, angles.z);
    expected[3] = Vector4(position, 1.0f);
    expectNear(m, expected, 1e-6f);

    expectNear(toEulerAngles(m), angles);
    const Vector3d backD = toEulerAngles(Matrix44d(m));
    expectNear(Vector3(backD), angles);
}

TEST(MathTypesTest, FromEulerAnglesClampedCorrectsTheCallersAngles) {
    Vector3 angles(kNaN, kInf, 4.0f);
    const Matrix44 m = fromEulerAnglesClamped(angles, Vector3(1, 2, 3));
    EXPECT_EQ(angles, Vector3(0.0f, 3.1415927f, 3.1415927f));
    EXPECT_EQ(m, fromEulerAngles(Vector3(0.0f, 3.1415927f, 3.1415927f), Vector3(1, 2, 3)));
    EXPECT_TRUE(isValid(m));

    Vector3 negative(-kInf, -4.0f, 0.5f);
    fromEulerAnglesClamped(negative, Vector3(0.0f));
    EXPECT_EQ(negative, Vector3(-3.1415927f, -3.1415927f, 0.5f));
}

TEST(MathTypesTest, EulerBothSolutionsOfARotationXYZ) {
    const Vector3 radians(0.4f, -0.7f, 1.2f);
    Matrix44 m(1.0f);
    m = glm::rotate(m, radians.z, Vector3(0, 0, 1));
    m = glm::rotate(m, radians.y, Vector3(0, 1, 0));
    m = glm::rotate(m, radians.x, Vector3(1, 0, 0));

    Vector3 first;
    Vector3 second;
    ASSERT_TRUE(toEulerAnglesBothSolutions(m, first, second));
    expectNear(first, radians);
    // The second set describes the same rotation.
    Matrix44 rebuilt(1.0f);
    rebuilt = glm::rotate(rebuilt, second.z, Vector3(0, 0, 1));
    rebuilt = glm::rotate(rebuilt, second.y, Vector3(0, 1, 0));
    rebuilt = glm::rotate(rebuilt, second.x, Vector3(1, 0, 0));
    expectNear(rebuilt, m, 1e-4f);
    EXPECT_NEAR(second.y, 3.14159f - radians.y, 1e-5f);
}

TEST(MathTypesTest, EulerBothSolutionsInGimbalLock) {
    struct Case {
        float a;  // m[0].z
        float expectedY;
        float expectedX;
        const char* shows;
    } cases[] = {
        {-1.0f, 1.570795f, std::atan2(0.6f, 0.8f), "pitch +90: x from the Y and Z axes' x"},
        {1.0f, -1.570795f, std::atan2(-0.6f, -0.8f), "pitch -90: the same negated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Matrix44 m(0.0f);
        m[0] = Vector4(0, 0, c.a, 0);
        m[1] = Vector4(0.6f, 0.8f, 0, 0);
        m[2] = Vector4(0.8f, -0.6f, 0, 0);
        Vector3 first(9.0f);
        Vector3 second(9.0f);
        EXPECT_FALSE(toEulerAnglesBothSolutions(m, first, second));
        EXPECT_FLOAT_EQ(first.x, c.expectedX);
        EXPECT_EQ(first.y, c.expectedY);
        EXPECT_EQ(first.z, 0.0f);
        EXPECT_EQ(second, first);
    }
}

TEST(MathTypesTest, AttitudeHeadingBank) {
    struct Case {
        Matrix44 m;
        Vector3 expected;  // attitude, heading, bank
        const char* shows;
    } cases[] = {
        {glm::rotate(Matrix44(1.0f), 0.5f, Vector3(0, 1, 0)), {0.0f, 0.5f, 0.0f}, "heading is about Y"},
        {glm::rotate(Matrix44(1.0f), 0.5f, Vector3(0, 0, 1)), {0.5f, 0.0f, 0.0f}, "attitude is about Z"},
        {glm::rotate(Matrix44(1.0f), 0.5f, Vector3(1, 0, 0)), {0.0f, 0.0f, 0.5f}, "bank is about X"},
        {glm::rotate(Matrix44(1.0f), -1.52f, Vector3(0, 0, 1)), {-1.5707964f, 0.0f, 0.0f},
         "near the negative pole the attitude snaps to -pi/2"},
        {glm::rotate(Matrix44(1.0f), 1.52f, Vector3(0, 0, 1)), {1.52f, 0.0f, 0.0f},
         "only the negative pole is singular"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        expectNear(toAttitudeHeadingBank(c.m), c.expected);
    }
}

TEST(MathTypesTest, TransformPointDirectionAndHomogeneous) {
    Matrix44 m = fromTransform(Vector3(1, 2, 3), Vector3(0.0f), Vector3(2.0f));
    m[3].w = 2.0f;  // no division in transformPoint
    EXPECT_EQ(transformPoint(Vector3(1, 1, 1), m), Vector3(3, 4, 5));
    EXPECT_EQ(transformDirection(Vector3(1, 1, 1), m), Vector3(2, 2, 2));
    EXPECT_EQ(transformHomogeneous(Vector3(1, 1, 1), m), Vector3(1.5f, 2.0f, 2.5f));
    EXPECT_EQ(transformHomogeneous(Vector3d(1, 1, 1), Matrix44d(m)), Vector3d(1.5, 2.0, 2.5));
    EXPECT_EQ(transformPoint(Vector3d(1, 1, 1), Matrix44d(m)), Vector3d(3, 4, 5));

    Vector3 out(7.0f);
    EXPECT_TRUE(tryTransformHomogeneous(Vector3(1, 1, 1), m, out));
    EXPECT_EQ(out, Vector3(1.5f, 2.0f, 2.5f));
}

TEST(MathTypesTest, HomogeneousWOfZeroIsRefused) {
    Matrix44 zeroW = fromTransform(Vector3(1, 2, 3), Vector3(0.0f), Vector3(1.0f));
    zeroW[3].w = 0.0f;
    EXPECT_EQ(test::errorOf<std::runtime_error>([&] { transformHomogeneous(Vector3(1, 1, 1), zeroW); }),
              "Invalid matrix used in transformHomogeneous");
    EXPECT_EQ(test::errorOf<std::runtime_error>([&] { transformHomogeneous(Vector3d(1, 1, 1), Matrix44d(zeroW)); }),
              "Invalid matrix used in transformHomogeneous");

    Matrix44 negativeW = zeroW;
    negativeW[3].w = -1.0f;
    Matrix44 nanW = zeroW;
    nanW[3].w = kNaN;
    for (const Matrix44* m : {&zeroW, &negativeW, &nanW}) {
        Vector3 out(7.0f);
        EXPECT_FALSE(tryTransformHomogeneous(Vector3(1, 1, 1), *m, out));
        EXPECT_EQ(out, Vector3(7.0f));
    }
    // A NaN w passes through rather than throwing.
    EXPECT_TRUE(std::isnan(transformHomogeneous(Vector3(1, 1, 1), nanW).x));
}

TEST(MathTypesTest, MatrixPredicates) {
    Matrix44 zeroXRow(1.0f);
    zeroXRow[0].x = 0.0f;  // all four stored vectors now have x = 0
    Matrix44 zeroXAxis(1.0f);
    zeroXAxis[0] = Vector4(0.0f);
    zeroXAxis[3].x = 5.0f;  // row 0 still holds the translation x
    Matrix44 withNaN(1.0f);
    withNaN[2].y = kNaN;
    Matrix44 infW(1.0f);
    infW[3].w = kInf;

    struct Case {
        Matrix44 m;
        bool valid;
        bool finite;
        const char* shows;
    } cases[] = {
        {Matrix44(1.0f), true, true, "identity"},
        {Matrix44(0.0f), false, true, "all zero"},
        {zeroXRow, false, true, "a zero row"},
        {zeroXAxis, true, true, "a zero X axis with a translation x"},
        {withNaN, false, false, "one NaN element"},
        {infW, false, false, "row 3 is tested for finiteness"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(isValid(c.m), c.valid);
        EXPECT_EQ(isFinite(c.m), c.finite);
    }

    EXPECT_TRUE(isZero(Matrix44(0.0f)));
    EXPECT_FALSE(isZero(withNaN));
    Matrix44 small(0.0f);
    small[3].w = -0.01f;
    EXPECT_TRUE(isNearZero(small, 0.01f));
    EXPECT_FALSE(isNearZero(small, 0.009f));
    EXPECT_TRUE(isNearZero(Vector3(0.01f, -0.01f, 0.0f), 0.01f));
    EXPECT_FALSE(isNearZero(Vector4(0, 0, 0, kNaN), 1.0f));
    EXPECT_TRUE(isZero(Vector4(-0.0f, 0, 0, 0)));
    EXPECT_FALSE(isZero(Vector4(0, 0, 0, kNaN)));
}

TEST(MathTypesTest, AxisAccessors) {
    Matrix44 m(1.0f);
    m[1].w = 0.5f;
    setAxisY(m, Vector3(1, 2, 3));
    EXPECT_EQ(m[1], Vector4(1, 2, 3, 0.5f));
    setNegatedAxisX(m, Vector3(1, 0, 0));
    EXPECT_EQ(getAxisX(m), Vector3(-1, 0, 0));
    setTranslation(m, Vector3(4, 5, 6));
    EXPECT_EQ(m[3], Vector4(4, 5, 6, 1));
    EXPECT_EQ(getTranslation(m), Vector3(4, 5, 6));

    // Negation flips the sign bit even of a zero.
    const Vector3 negatedZ = getNegatedAxisZ(Matrix44(1.0f));
    EXPECT_TRUE(std::signbit(negatedZ.x));
    EXPECT_EQ(negatedZ.z, -1.0f);
    const Vector3d negatedYd = getNegatedAxisY(Matrix44d(1.0));
    EXPECT_TRUE(std::signbit(negatedYd.z));
    EXPECT_EQ(negatedYd.y, -1.0);
}

TEST(MathTypesTest, SetOrientationAndScale) {
    Matrix44 m(1.0f);
    m[3] = Vector4(1, 2, 3, 1);
    // Forward -Z and up +Y give the identity axes.
    setOrientation(m, Vector3(0, 0, -1), Vector3(0, 2, 0));
    EXPECT_EQ(getAxisX(m), Vector3(1, 0, 0));
    EXPECT_EQ(getAxisY(m), Vector3(0, 2, 0));  // up is taken as given
    EXPECT_EQ(getAxisZ(m), Vector3(0, 0, 1));
    EXPECT_EQ(m[3], Vector4(1, 2, 3, 1));

    setScale(m, Vector3(3, 4, 5));
    EXPECT_EQ(getAxisX(m), Vector3(3, 0, 0));
    EXPECT_EQ(getAxisY(m), Vector3(0, 4, 0));
    EXPECT_EQ(getAxisZ(m), Vector3(0, 0, 5));

    Matrix44 degenerate(1.0f);
    setOrientation(degenerate, Vector3(0, 1, 0), Vector3(0, 1, 0));
    EXPECT_FALSE(isValid(degenerate));
}

TEST(MathTypesTest, FromRowMajorRotationTransposesAndZeroesW) {
    const float rotation[3][4] = {{1, 2, 3, 99}, {4, 5, 6, 99}, {7, 8, 9, 99}};
    const Matrix44 m = fromRowMajorRotation(Vector3(10, 11, 12), rotation);
    EXPECT_EQ(m[0], Vector4(1, 4, 7, 0));
    EXPECT_EQ(m[1], Vector4(2, 5, 8, 0));
    EXPECT_EQ(m[2], Vector4(3, 6, 9, 0));
    EXPECT_EQ(m[3], Vector4(10, 11, 12, 0));
}

TEST(MathTypesTest, ToStringSeparatesWithBlankComma) {
    EXPECT_EQ(toString(Vector3(1.0f, 2.5f, -3.0f)), "1 ,2.5 ,-3");
    EXPECT_EQ(toString(Vector3(1.0f, 2.5f, -3.0f), 2), "1.00 ,2.50 ,-3.00");
}

TEST(MathTypesTest, SrgbBranchesAndAlpha) {
    EXPECT_EQ(srgbToLinear(0.04045f), 0.04045f / 12.92f);
    EXPECT_EQ(srgbToLinear(0.05f), std::pow((0.05f + 0.055f) / 1.055f, 2.4f));
    EXPECT_EQ(linearToSrgb(0.0031308f), 0.0031308f * 12.92f);
    EXPECT_EQ(linearToSrgb(0.5f), 1.055f * std::pow(0.5f, 0.41666666f) - 0.055f);

    const Vector4 colour(0.2f, 0.5f, 0.9f, 0.25f);
    const Vector4 linear = srgbToLinear(colour);
    EXPECT_EQ(linear.w, 0.25f);
    EXPECT_EQ(linearToSrgb(linear).w, 0.25f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(linearToSrgb(linear)[i], colour[i], 1e-5f);
    }
    EXPECT_EQ(srgbToLinear(Vector3(0.5f)), Vector3(srgbToLinear(0.5f)));
}

TEST(MathTypesTest, MessageConversions) {
    EXPECT_EQ(toVector3(Vector3Data{}), Vector3(0.0f));
    EXPECT_TRUE(isZero(Vector3Data{}));
    EXPECT_TRUE(isZero(Vector2Data{}));
    EXPECT_TRUE(isZero(Vector4Data::default_instance()));
    EXPECT_FALSE(isZero(toVector3Data(Vector3(0, 0, kNaN))));

    EXPECT_EQ(toVector2(toVector2Data(Vector2(1, -2))), Vector2(1, -2));
    EXPECT_EQ(toVector3(toVector3Data(Vector3(1, -2, 3))), Vector3(1, -2, 3));
    EXPECT_EQ(toVector4(toVector4Data(Vector4(1, -2, 3, -4))), Vector4(1, -2, 3, -4));

    Matrix44 m;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            m[i][j] = static_cast<float>(i * 4 + j + 1);
        }
    }
    const MatrixData data = toMatrixData(m);
    EXPECT_EQ(data.m01(), 2.0f);
    EXPECT_EQ(data.m10(), 5.0f);
    // The translation travels in m30, m31, m32.
    EXPECT_EQ(Vector3(data.m30(), data.m31(), data.m32()), getTranslation(m));
    EXPECT_EQ(data.m33(), 16.0f);
    EXPECT_EQ(toMatrix44(data), m);

    EXPECT_EQ(toVector2XZ(Vector3(1, 2, 3)), Vector2(1, 3));
    EXPECT_EQ(toVector2XZ(Vector3d(0.1, 2, 1e40)), Vector2(0.1f, kInf));
    EXPECT_EQ(toVector2XZ(toVector3Data(Vector3(4, 5, 6))), Vector2(4, 6));
}

TEST(MathTypesTest, SpeedUnits) {
    EXPECT_EQ(Speed::zero().getMetersPerSecond(), 0.0f);
    EXPECT_EQ(Speed::fromMetersPerSecond(12.5f), Speed(12.5f));
    EXPECT_FLOAT_EQ(Speed::fromKmh(36.0f).getMetersPerSecond(), 10.0f);
    EXPECT_FLOAT_EQ(Speed::fromMph(2.2369363f).getMetersPerSecond(), 1.0f);
    static_assert(sizeof(Speed) == sizeof(float));
}

}  // namespace
}  // namespace qv
