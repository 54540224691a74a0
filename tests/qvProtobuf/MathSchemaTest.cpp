#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Math.pb.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using qv::test::bytes;
using qv::test::floatBytes;

TEST(MathSchema, MessagesInDeclarationOrderAndRegistered) {
    const auto* file = Vector2Data::descriptor()->file();
    const char* expected[] = {"Vector2Data",  "Vector3Data",   "Vector4Data",     "QuaternionData",
                              "MatrixData",   "TransformData", "CurveData",       "CurveDataEx",
                              "CurvesDataEx", "Surface3dData", "SplinePointData", "InterpolatingSplineData"};
    ASSERT_EQ(file->message_type_count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < file->message_type_count(); ++i) EXPECT_EQ(file->message_type(i)->name(), expected[i]);
    EXPECT_EQ(file->dependency_count(), 0);
    // Nested: CurveDataEx.Point, InterpolatingSplineData.Grid, .Grid.Row, .Grid.Cell.
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("Math.proto"), 16);
}

TEST(MathSchema, MatrixNumbersRunRowByRow) {
    const auto* matrix = MatrixData::descriptor();
    ASSERT_EQ(matrix->field_count(), 16);
    for (int i = 0; i < 16; ++i) {
        const auto* field = matrix->field(i);
        EXPECT_EQ(field->number(), i + 1);
        EXPECT_EQ(field->name(), "m" + std::to_string(i / 4) + std::to_string(i % 4));
    }
}

TEST(MathSchema, VectorWireForm) {
    Vector3Data vector;
    vector.set_x(1.0f);
    vector.set_y(2.0f);
    vector.set_z(3.0f);
    EXPECT_EQ(vector.ByteSizeLong(), 15u);
    EXPECT_EQ(vector.SerializeAsString(), bytes({0x0D}) + floatBytes(1.0f) + bytes({0x15}) + floatBytes(2.0f) +
                                              bytes({0x1D}) + floatBytes(3.0f));

    Vector3Data nan;
    nan.set_y(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan.ByteSizeLong(), 5u);
}

TEST(MathSchema, CurvePointValueIsFieldTenAndWrittenLast) {
    CurveDataEx::Point point;
    point.set_value(2.0f);
    point.set_t(0.5f);
    point.mutable_anchor_left()->set_x(1.0f);
    point.mutable_anchor_right();
    EXPECT_EQ(point.SerializeAsString(), bytes({0x0D}) + floatBytes(0.5f) + bytes({0x1A, 0x05, 0x0D}) +
                                             floatBytes(1.0f) + bytes({0x22, 0x00, 0x55}) + floatBytes(2.0f));

    const auto* descriptor = CurveDataEx::Point::descriptor();
    ASSERT_EQ(descriptor->reserved_range_count(), 3);
    for (int number : {2, 5, 6}) EXPECT_TRUE(descriptor->IsReservedNumber(number)) << number;
    EXPECT_FALSE(descriptor->IsReservedNumber(7));
}

TEST(MathSchema, SurfaceValuesParsePackedAndUnpacked) {
    const std::string packed = bytes({0x3A, 0x08}) + floatBytes(1.5f) + floatBytes(2.5f);
    const std::string unpacked = bytes({0x3D}) + floatBytes(3.5f) + bytes({0x45}) + floatBytes(4.5f);
    Surface3dData surface;
    ASSERT_TRUE(surface.ParseFromString(packed + unpacked));
    ASSERT_EQ(surface.values_size(), 3);  // the unpacked value is appended
    EXPECT_FLOAT_EQ(surface.values(1), 2.5f);
    EXPECT_FLOAT_EQ(surface.values(2), 3.5f);
    ASSERT_EQ(surface.interp_coefs_size(), 1);
    EXPECT_FLOAT_EQ(surface.interp_coefs(0), 4.5f);
    // Written back packed.
    EXPECT_EQ(surface.SerializeAsString().substr(0, 2), bytes({0x3A, 0x0C}));
}

TEST(MathSchema, SplineModeKeepsUnknownNumbersAndGridIsAbsentByDefault) {
    InterpolatingSplineData spline;
    ASSERT_TRUE(spline.ParseFromString(bytes({0x28, 0x07})));
    EXPECT_EQ(static_cast<int>(spline.mode()), 7);
    EXPECT_FALSE(InterpolatingSplineData::InterpolationMode_IsValid(7));
    EXPECT_TRUE(InterpolatingSplineData::InterpolationMode_IsValid(InterpolatingSplineData::NThBezier));
    EXPECT_EQ(InterpolatingSplineData::NThBezier, 4);
    EXPECT_FALSE(spline.has_grid());
    EXPECT_EQ(spline.SerializeAsString(), bytes({0x28, 0x07}));

    TransformData transform;
    ASSERT_TRUE(transform.ParseFromString(""));
    EXPECT_FALSE(transform.has_position() || transform.has_rotation() || transform.has_scale());
    EXPECT_EQ(transform.scale().x(), 0.0f);
}

TEST(MathSchema, ProtocRoundTrip) {
    qv::test::expectProtocRoundTrip("InterpolatingSplineData", "Math.proto", R"(
        points { point { x: 1 y: -2 z: 3 } point_length: 4.5 tag: -7 }
        points { }
        length: 123.25
        is_closed: true
        mode: CatmulRom
        grid {
          max_extreme { x: 10 }
          neighbors_considered_number: 3
          sampling_density: 0.5
          rows { cells { closest_indices: [0, 5, -1] } cells { } }
        })");
    qv::test::expectProtocRoundTrip("CurvesDataEx", "Math.proto", R"(
        curves { points { t: 0 value: 1 anchor_left { x: -0.5 y: 1 } } points { t: 1 value: 2 } }
        curves { })");
}

}  // namespace
