#include "qvCommon/ActorBounds.h"

#include "qvCommon/MathTypes.h"
#include "qvCommon/ResourceManager.h"
#include "support/FileTestSupport.h"

#include "Mesh.pb.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

void expectRect(const ActorBounds& bounds, Rect2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(bounds.bounds_min().x(), expected.min.x, tolerance);
    EXPECT_NEAR(bounds.bounds_min().y(), expected.min.y, tolerance);
    EXPECT_NEAR(bounds.bounds_max().x(), expected.max.x, tolerance);
    EXPECT_NEAR(bounds.bounds_max().y(), expected.max.y, tolerance);
}

void addTriple(google::protobuf::RepeatedField<float>* values, Vector3 v) {
    values->Add(v.x);
    values->Add(v.y);
    values->Add(v.z);
}

class ActorBoundsTest : public testing::Test {
protected:
    ActorBoundsTest() {
        manager.addLooseFileRoot(temp.path());
        writeMesh("box.mesh", 0.0f);
        writeMesh("far.mesh", 80.0f);
    }

    // A mesh box x in [-1, 1], y in [0, 3], z in [-2, 2].
    void writeMesh(const std::string& path, float lodOut) {
        MeshData mesh;
        *mesh.mutable_boundsmin() = toVector3Data({-1, 0, -2});
        *mesh.mutable_boundsmax() = toVector3Data({1, 3, 2});
        mesh.set_lodout(lodOut);
        test::writeFile(temp / path, mesh.SerializeAsString());
    }

    test::TempFolder temp;
    ResourceManager manager{{}};
};

TEST_F(ActorBoundsTest, StaticMeshTakesTheMeshBoxAndLodDistance) {
    ActorData actor;
    actor.mutable_static_mesh()->set_mesh_path("box.mesh");
    std::optional<ActorBounds> bounds = computeActorBounds(manager, actor);
    ASSERT_TRUE(bounds.has_value());
    expectRect(*bounds, {{-1, -2}, {1, 2}});
    EXPECT_EQ(bounds->active_distance(), 250.0f);

    actor.mutable_static_mesh()->set_mesh_path("far.mesh");
    EXPECT_EQ(computeActorBounds(manager, actor)->active_distance(), 80.0f);

    actor.mutable_static_mesh()->set_mesh_path("");
    bounds = computeActorBounds(manager, actor);
    expectRect(*bounds, {{0, 0}, {0, 0}});
    EXPECT_EQ(bounds->active_distance(), 250.0f);

    actor.mutable_static_mesh()->set_mesh_path("missing.mesh");
    EXPECT_ANY_THROW(computeActorBounds(manager, actor));
}

TEST_F(ActorBoundsTest, InstancedMeshCoversEveryPlacedBox) {
    ActorData actor;
    InstancedStaticMeshData* mesh = actor.mutable_instanced_static_mesh();
    mesh->set_mesh_path("box.mesh");
    InstanceSetData* set = mesh->mutable_instance_set();
    addTriple(set->mutable_positions(), {10, 0, 0});
    addTriple(set->mutable_rotations(), {0, 90, 0});
    addTriple(set->mutable_scales(), {1, 1, 1});
    expectRect(*computeActorBounds(manager, actor), {{8, -1}, {12, 1}});

    // A second instance whose rotation and scale are missing: unrotated at scale 1.
    addTriple(set->mutable_positions(), {-20, 0, 30});
    expectRect(*computeActorBounds(manager, actor), {{-21, -1}, {12, 32}});

    set->Clear();
    expectRect(*computeActorBounds(manager, actor), {{0, 0}, {0, 0}});
}

TEST_F(ActorBoundsTest, InstancedLightCoversItsRadius) {
    ActorData actor;
    InstancedLightData* lights = actor.mutable_instanced_light();
    lights->mutable_light()->set_radius(5);
    lights->set_max_distance(100);
    addTriple(lights->mutable_instance_set()->mutable_positions(), {0, 0, 0});
    addTriple(lights->mutable_instance_set()->mutable_positions(), {10, 0, 0});
    const std::optional<ActorBounds> bounds = computeActorBounds(manager, actor);
    expectRect(*bounds, {{-5, -5}, {15, 5}});
    EXPECT_EQ(bounds->active_distance(), 105.0f);
}

TEST_F(ActorBoundsTest, KindsWithoutAMeshFile) {
    ActorData follower;
    EXPECT_FALSE(computeActorBounds(manager, follower).value().has_bounds_min());  // no kind at all
    follower.mutable_spline_follower()->set_activation_extent(0);
    EXPECT_FALSE(computeActorBounds(manager, follower).has_value());
    follower.mutable_spline_follower()->set_activation_extent(20);
    expectRect(*computeActorBounds(manager, follower), {{-20, -20}, {20, 20}});

    ActorData sound;
    sound.mutable_zone_sound()->set_radius(3);
    expectRect(*computeActorBounds(manager, sound), {{-3, -3}, {3, 3}});

    ActorData zones;
    ZoneGeometricData* shape = zones.mutable_zones()->mutable_data()->add_geometrics();
    for (Vector3 p : {Vector3(4, 0, 5), Vector3(-2, 9, 1)}) {
        TransformData* point = shape->add_points();
        *point->mutable_position() = toVector3Data(p);
        *point->mutable_scale() = toVector3Data({1, 1, 1});
    }
    expectRect(*computeActorBounds(manager, zones), {{-2, 1}, {4, 5}});

    ActorData camera;
    camera.mutable_camera();
    const std::optional<ActorBounds> cameraBounds = computeActorBounds(manager, camera);
    ASSERT_TRUE(cameraBounds.has_value());
    EXPECT_FALSE(cameraBounds->has_bounds_min());
    EXPECT_EQ(cameraBounds->active_distance(), 250.0f);

    ActorData surfaces;
    surfaces.mutable_surfaces();
    EXPECT_FALSE(computeActorBounds(manager, surfaces).has_value());
}

TEST_F(ActorBoundsTest, RefreshSetsOrClearsTheActorsBounds) {
    ActorData referenced;
    referenced.mutable_static_mesh()->set_mesh_path("far.mesh");
    test::writeFile(temp / "mesh.actor", referenced.SerializeAsString());

    SceneActorData actor;
    actor.set_ref_actor("mesh.actor");
    refreshActorBounds(manager, actor);
    ASSERT_TRUE(actor.has_bounds());
    EXPECT_EQ(actor.bounds().active_distance(), 80.0f);

    actor.clear_ref_actor();
    actor.mutable_actor()->mutable_track_info();
    refreshActorBounds(manager, actor);
    EXPECT_FALSE(actor.has_bounds());
}

TEST(ActorWorldRectTest, PlacesBoundsAndWidensThemByTheActiveDistance) {
    SceneActorData actor;
    EXPECT_FALSE(actorWorldRect(actor, false).has_value());

    // A camera's bounds: no rectangle, distance 250: the square of half-size 250 around it.
    actor.mutable_bounds()->set_active_distance(250);
    *actor.mutable_transform()->mutable_position() = toVector3Data({100, 7, -50});
    *actor.mutable_transform()->mutable_scale() = toVector3Data({3, 3, 3});
    Rect2 r = *actorWorldRect(actor, false);
    EXPECT_EQ(r.min, Vector2(-150, -300));
    EXPECT_EQ(r.max, Vector2(350, 200));

    actor.set_active_distance_override(10);
    r = *actorWorldRect(actor, false);
    EXPECT_EQ(r.min, Vector2(90, -60));

    r = *actorWorldRect(actor, true);
    EXPECT_GE(r.max.x - r.min.x, 2.0e9f);

    // A heading turns the bounds the way the actor's own matrix turns its mesh: the
    // rectangle holds the placed corners (a quarter turn takes local +x to world -z).
    actor.set_active_distance_override(0);
    actor.mutable_bounds()->set_active_distance(1);
    *actor.mutable_bounds()->mutable_bounds_min() = toVector2Data({0, 0});
    *actor.mutable_bounds()->mutable_bounds_max() = toVector2Data({2, 1});
    *actor.mutable_transform()->mutable_position() = toVector3Data({5, 0, 5});
    *actor.mutable_transform()->mutable_scale() = toVector3Data({1, 1, 1});
    for (float heading : {90.0f, 30.0f, -135.0f}) {
        SCOPED_TRACE(heading);
        *actor.mutable_transform()->mutable_rotation() = toVector3Data({0, heading, 0});
        const Matrix44 placement = fromTransform(Vector3(5, 0, 5), Vector3(0, heading, 0), Vector3(1));
        Rect2 expected = kEmptyRect2;
        for (Vector2 corner : {Vector2(0, 0), Vector2(2, 0), Vector2(2, 1), Vector2(0, 1)}) {
            const Vector3 placed = transformPoint(Vector3(corner.x, 0, corner.y), placement);
            extendRect(expected, {placed.x - 1, placed.z - 1});
            extendRect(expected, {placed.x + 1, placed.z + 1});
        }
        r = *actorWorldRect(actor, false);
        EXPECT_NEAR(r.min.x, expected.min.x, 1e-4f);
        EXPECT_NEAR(r.min.y, expected.min.y, 1e-4f);
        EXPECT_NEAR(r.max.x, expected.max.x, 1e-4f);
        EXPECT_NEAR(r.max.y, expected.max.y, 1e-4f);
    }
    r = *actorWorldRect(actor, false);  // -135: spot check
    EXPECT_NEAR(r.max.y, 5 + 2 * std::sqrt(0.5f) + 1, 1e-4f);

    *actor.mutable_transform()->mutable_position() = toVector3Data({0, 0, 0});
    // Without a scale every corner sits on the position.
    actor.mutable_transform()->clear_scale();
    r = *actorWorldRect(actor, false);
    EXPECT_EQ(r.min, Vector2(-1, -1));
    EXPECT_EQ(r.max, Vector2(1, 1));
}

}  // namespace
}  // namespace qv
