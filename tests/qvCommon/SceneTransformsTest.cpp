#include "qvCommon/SceneTransforms.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

using test::expectNear;

TransformData transform(Vector3 position, Vector3 rotation, Vector3 scale) {
    TransformData t;
    *t.mutable_position() = toVector3Data(position);
    *t.mutable_rotation() = toVector3Data(rotation);
    *t.mutable_scale() = toVector3Data(scale);
    return t;
}

TEST(SceneTransformsTest, RoundTripThroughMatrix) {
    const TransformData t = transform({1, 2, 3}, {10.02f, 0, 0}, {1, 1, 1});
    const TransformData rounded = toTransformData(toMatrix44(t), true);
    expectNear(rounded.position(), {1, 2, 3}, 1e-5f);
    EXPECT_FLOAT_EQ(rounded.rotation().x(), 10.0f);
    expectNear(rounded.scale(), {1, 1, 1}, 1e-5f);

    const TransformData exact = toTransformData(toMatrix44(t), false);
    EXPECT_NEAR(exact.rotation().x(), 10.02f, 1e-3f);

    // Both Euler triples describe one rotation; the one with x and z near zero comes back.
    const TransformData flipped = toTransformData(toMatrix44(transform({0, 0, 0}, {180, 10, 180}, {1, 1, 1})), false);
    expectNear(flipped.rotation(), {0, 170, 0}, 0.01f);

    Vector3d position, rotation, scale;
    const TransformData fromDouble =
        toTransformData(toMatrix44d(transform({5, 6, 7}, {0, 30, 0}, {2, 3, 4})), position, rotation, scale);
    EXPECT_NEAR(rotation.y, 30.0, 1e-3);
    EXPECT_NEAR(scale.z, 4.0, 1e-9);
    expectNear(fromDouble.position(), {5, 6, 7}, 1e-5f);
}

TEST(SceneTransformsTest, MatrixWithZeroAxisDecomposesToZeros) {
    TransformData noScale;
    *noScale.mutable_position() = toVector3Data({4, 5, 6});
    Vector3 position(9.0f), rotation(9.0f), scale(9.0f);
    const TransformData t = toTransformData(toMatrix44(noScale), position, rotation, scale);
    ASSERT_TRUE(t.has_position() && t.has_rotation() && t.has_scale());
    expectNear(t.position(), {0, 0, 0}, 0.0f);
    expectNear(t.rotation(), {0, 0, 0}, 0.0f);
    expectNear(t.scale(), {0, 0, 0}, 0.0f);
    EXPECT_EQ(position, Vector3(0.0f));
}

TEST(SceneTransformsTest, AngleForms) {
    struct Case {
        float in, wrapped;
    };
    const Case cases[] = {{0, 0}, {180, 180}, {-180, -180}, {190, -170}, {-190, 170}, {540, 180}, {725, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(wrapDegrees(c.in), c.wrapped);
        EXPECT_DOUBLE_EQ(wrapDegrees(static_cast<double>(c.in)), c.wrapped);
    }
    EXPECT_EQ(canonicalEulerDegrees(Vector3(170, 20, -170)), Vector3(-10, 160, 10));
    EXPECT_EQ(canonicalEulerDegrees(Vector3(170, -20, 10)), Vector3(170, -20, 10));  // z already small
    EXPECT_EQ(roundVector(Vector3(1.234f, -0.25f, 0.05f), 2), Vector3(1.25f, -0.25f, 0.05f));
    EXPECT_EQ(roundVector(Vector3d(1.26, -1.25, 0.0), 1), Vector3d(1.3, -1.3, 0.0));  // halves away from zero
}

TEST(SceneTransformsTest, ZonePointsMoveIntoTheWorld) {
    ZoneGeometricData zone;
    *zone.add_points() = transform({1, 0, 0}, {0, 0, 0}, {1, 1, 1});
    *zone.add_points() = transform({0, 0, 2}, {0, 0, 0}, {1, 1, 1});
    transformZonePoints(toMatrix44(transform({10, 0, 0}, {0, 0, 0}, {2, 2, 2})), zone);
    expectNear(zone.points(0).position(), {12, 0, 0}, 1e-5f);
    expectNear(zone.points(1).position(), {10, 0, 4}, 1e-5f);
    expectNear(zone.points(1).scale(), {2, 2, 2}, 1e-5f);
}

}  // namespace
}  // namespace qv
