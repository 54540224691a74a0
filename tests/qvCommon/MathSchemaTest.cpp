// Wire-level checks of the math records that content files and network messages carry.

#include "Math.pb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string floatBytes(float value) {
    std::string bytes(sizeof(float), '\0');
    std::memcpy(bytes.data(), &value, sizeof(float));  // little-endian on every target we build
    return bytes;
}

TEST(MathSchemaTest, ZeroFieldsAreNotWritten) {
    Vector3Data zero;
    zero.set_x(0.0f);
    EXPECT_EQ(zero.SerializeAsString(), "");

    Vector3Data withNaN;
    withNaN.set_y(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(withNaN.SerializeAsString().size(), 5u);

    Vector3Data full;
    full.set_x(1);
    full.set_y(2);
    full.set_z(3);
    EXPECT_EQ(full.SerializeAsString(),
              std::string("\x0d") + floatBytes(1) + "\x15" + floatBytes(2) + "\x1d" + floatBytes(3));
}

TEST(MathSchemaTest, CurvePointValueIsFieldTenWrittenLast) {
    CurveDataEx_Point point;
    point.set_t(0.5f);
    point.mutable_anchor_right()->set_x(1.0f);
    point.set_value(2.0f);
    const std::string expected = std::string("\x0d") + floatBytes(0.5f) + "\x22\x05\x0d" + floatBytes(1.0f) +
                                 "\x55" + floatBytes(2.0f);
    EXPECT_EQ(point.SerializeAsString(), expected);
}

TEST(MathSchemaTest, SurfaceValuesParsePackedAndUnpacked) {
    const std::string packed = std::string("\x3a\x08") + floatBytes(1.5f) + floatBytes(-2.0f);
    const std::string unpacked = std::string("\x3d") + floatBytes(1.5f) + "\x3d" + floatBytes(-2.0f);
    for (const std::string& wire : {packed, unpacked}) {
        Surface3dData surface;
        ASSERT_TRUE(surface.ParseFromString(wire));
        ASSERT_EQ(surface.values_size(), 2);
        EXPECT_EQ(surface.values(0), 1.5f);
        EXPECT_EQ(surface.values(1), -2.0f);
    }
    Surface3dData surface;
    surface.add_values(1.5f);
    surface.add_values(-2.0f);
    EXPECT_EQ(surface.SerializeAsString(), packed);
}

TEST(MathSchemaTest, AbsentTransformPartsReadAsZero) {
    TransformData transform;
    ASSERT_TRUE(transform.ParseFromString(""));
    EXPECT_FALSE(transform.has_position());
    EXPECT_FALSE(transform.has_scale());
    EXPECT_EQ(transform.scale().x(), 0.0f);
}

TEST(MathSchemaTest, UnknownSplineModeIsKept) {
    InterpolatingSplineData spline;
    ASSERT_TRUE(spline.ParseFromString(std::string("\x28\x07", 2)));
    EXPECT_EQ(static_cast<int>(spline.mode()), 7);
    EXPECT_FALSE(InterpolatingSplineData_InterpolationMode_IsValid(spline.mode()));
    EXPECT_TRUE(InterpolatingSplineData_InterpolationMode_IsValid(InterpolatingSplineData::NThBezier));
    EXPECT_EQ(spline.SerializeAsString(), std::string("\x28\x07", 2));
}

TEST(MathSchemaTest, MatrixFieldNumbersRunRowByRow) {
    MatrixData matrix;
    matrix.set_m13(1.0f);
    EXPECT_EQ(matrix.SerializeAsString(), std::string("\x45") + floatBytes(1.0f));  // field 8
    matrix.Clear();
    matrix.set_m33(1.0f);
    EXPECT_EQ(matrix.SerializeAsString(), std::string("\x85\x01") + floatBytes(1.0f));  // field 16
}

}  // namespace
