#include "qvCommon/SplineManager.h"

#include "qvCommon/TrackLayoutBezier.h"

#include "Math.pb.h"
#include "Scene.pb.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TransformData placement(const Vector3& position) {
    TransformData transform;
    *transform.mutable_position() = toVector3Data(position);
    *transform.mutable_scale() = toVector3Data(Vector3(1.0f));
    return transform;
}

// Nodes every 10 m along +z, from 0 to 200.
SplineData straightNodes() {
    SplineData data;
    for (int i = 0; i <= 20; ++i) *data.add_nodes()->mutable_transform() = placement(Vector3(0, 0, 10.0f * i));
    return data;
}

TEST(SplineManagerTest, NodesArePlacedUnderTheParent) {
    const SplineManager manager(straightNodes(), placement(Vector3(100, 5, 0)));
    ASSERT_EQ(manager.getSpline().size(), 21u);
    EXPECT_EQ(manager.getSpline().getPoint(3), Vector3d(100, 5, 30));
    EXPECT_NEAR(manager.getLength(), 200.0f, 0.5f);
    EXPECT_EQ(manager.findNearestIndex(Vector3(101, 5, 52)), 5);
    EXPECT_EQ(manager.pointAt(0.0f), Vector3(100, 5, 0));
    const Vector3 projected = manager.projectedPoint(Vector3(103, 5, 55));
    EXPECT_NEAR(projected.x, 100.0f, 1e-4f);
    EXPECT_NEAR(projected.z, 55.0f, 1.0f);

    // A node without a transform sits at the parent's origin.
    SplineData bare;
    bare.add_nodes();
    bare.set_is_closed(true);
    const SplineManager single(bare, placement(Vector3(7, 0, 0)));
    EXPECT_TRUE(single.getSpline().isClosed());
    EXPECT_EQ(single.getSpline().getPoint(0), Vector3d(7, 0, 0));
}

TEST(SplineManagerTest, CachedProjectionUsesTheLastPointOrItsSuccessor) {
    SplineManager manager(straightNodes(), placement(Vector3(0.0f)));
    const Guid car{1, 2};
    manager.project(Vector3(0, 0, 21), car);
    EXPECT_EQ(manager.getCache().at(car), 2.0f);
    // 25 m on: served from point 2 or 3, not searched (the nearest would be 4 or 5).
    manager.project(Vector3(0, 0, 45), car);
    EXPECT_EQ(manager.getCache().at(car), 3.0f);
    // A jump of more than 50 m from the cached point searches again.
    const float t = manager.project(Vector3(0, 0, 151), car);
    EXPECT_EQ(manager.getCache().at(car), 15.0f);
    EXPECT_NEAR(t, 151.0f / 200.0f, 0.01f);

    // The zero key searches every time and is never cached.
    manager.project(Vector3(0, 0, 45), Guid{});
    EXPECT_EQ(manager.getCache().size(), 1u);

    manager.load(straightNodes(), placement(Vector3(0.0f)));
    EXPECT_TRUE(manager.getCache().empty());
}

TEST(SplineManagerTest, EmptyDataGivesAnEmptyLine) {
    SplineManager manager(SplineData(), placement(Vector3(0.0f)));
    EXPECT_EQ(manager.getLength(), 0.0f);
    EXPECT_EQ(manager.findNearestIndex(Vector3(1, 2, 3)), 0);
    EXPECT_EQ(manager.project(Vector3(1, 2, 3), Guid{3, 4}), 0.0f);
    EXPECT_EQ(manager.pointAt(0.5f), Vector3(0.0f));
}

TEST(SplineManagerTest, CentreLineOfATrackLayout) {
    TrackLayoutBezier layout;
    for (float z : {0.0f, 160.0f}) {
        TrackLayoutControlPoint point;
        point.edgeA = Vector4(10, 1, z, 1);
        point.edgeAHandle1 = Vector4(10, 1, z + 160.0f / 3.0f, 1);
        point.edgeAHandle2 = Vector4(10, 1, z + 320.0f / 3.0f, 1);
        point.edgeB = Vector4(0, 0, z, 1);
        point.edgeBHandle1 = Vector4(0, 0, z + 160.0f / 3.0f, 1);
        point.edgeBHandle2 = Vector4(0, 0, z + 320.0f / 3.0f, 1);
        layout.addControlPoint(point);
    }
    layout.build();
    const SplineManager manager(layout);
    ASSERT_EQ(manager.getSpline().size(), 16u);
    const Vector3d middle = manager.getSpline().getPoint(5);
    EXPECT_NEAR(middle.x, 5.0, 1e-5);
    EXPECT_NEAR(middle.y, 0.5, 1e-5);
    EXPECT_NEAR(middle.z, 50.0, 1e-3);
    EXPECT_FALSE(manager.getSpline().isClosed());
}

}  // namespace
}  // namespace qv
