#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsCoreODE/CollisionMeshDataODE.h"
#include "qvPhysicsCoreODE/CollisionMeshODE.h"
#include "qvPhysicsCoreODE/ICollisionObject.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/InstancedCollisionMeshODE.h"
#include "qvPhysicsQX/PhysicsEngine.h"
#include "qvPhysicsQX/Track.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qv::test {
namespace {

constexpr glm::dvec3 kDown{0.0, -1.0, 0.0};
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

class TrackColliderBuildersTest : public ::testing::Test {
protected:
    TrackColliderBuildersTest() { track = std::make_unique<Track>(world.get(), TrackContentData{}, containers); }

    // The nearest hit straight down from 1 km above (x, z).
    TrackRayHit hitBelow(double x, double z) {
        TrackRayHit hit;
        track->rayCast({x, 1000.0, z}, kDown, hit, 3000.0);
        return hit;
    }

    static SurfaceDef surfaceOf(int32_t category) {
        SurfaceDef surface;
        surface.category = category;
        surface.gripMod = 0.8f;
        return surface;
    }

    std::vector<std::string> containers;
    std::unique_ptr<PhysicsEngine> world = std::make_unique<PhysicsEngine>(nullptr, true);
    std::unique_ptr<Track> track;  // goes before the world's core
};

TEST_F(TrackColliderBuildersTest, RegisteredBuildersTakeTheSurfaceCategoryAndTrackCollideBits) {
    // A 2 m square at y = 0 and copies of it.
    const std::vector<glm::dvec3> vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    const std::vector<int32_t> indices = {0, 1, 2, 0, 2, 3};
    const std::vector<glm::vec3> positions = {{0, 0, 0}, {10, 0, 0}};
    const std::vector<glm::quat> rotations = {kIdentity, kIdentity};
    const glm::vec3 one(1.0f);

    struct Case {
        const char* builder;
        int32_t category;
        std::function<ICollisionObject*(uint64_t, const SurfaceDef&)> build;
    };
    const std::vector<Case> cases = {
        {"box", 1,
         [&](uint64_t id, const SurfaceDef& s) { return track->addBoxCollider(id, {1, 1, 1}, one, s, 0, true); }},
        {"capsule", 2,
         [&](uint64_t id, const SurfaceDef& s) { return track->addCapsuleCollider(id, 0.5, 1.0, one, s, 0, true); }},
        {"mesh", 16,
         [&](uint64_t id, const SurfaceDef& s) {
             return track->addMeshCollider(id, vertices.data(), 4, indices.data(), 6, one, s, 0, nullptr, 0, true);
         }},
        {"instanced box", 2,
         [&](uint64_t id, const SurfaceDef& s) {
             return track->addInstancedBoxCollider(id, {1, 1, 1}, positions.data(), rotations.data(), nullptr, 2, s,
                                                   0, true);
         }},
        {"instanced capsule", 16,
         [&](uint64_t id, const SurfaceDef& s) {
             return track->addInstancedCapsuleCollider(id, 0.5, 1.0, positions.data(), rotations.data(), nullptr, 2,
                                                       s, 0, true);
         }},
        {"instanced mesh", 1,
         [&](uint64_t id, const SurfaceDef& s) {
             return track->addInstancedMeshCollider(id, vertices.data(), 4, indices.data(), 6, positions.data(),
                                                    rotations.data(), nullptr, 2, s, 0, nullptr, 0, true);
         }},
    };
    uint64_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.builder);
        const SurfaceDef surface = surfaceOf(c.category);
        ICollisionObject* collider = c.build(++id, surface);
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(track->getCollider(id), collider);
        EXPECT_EQ(collider->getCategoryBits(), static_cast<uint32_t>(c.category));
        EXPECT_EQ(collider->getCollideBits(), 468u);
        EXPECT_EQ(collider->getSurface(glm::dvec3(0.0))->gripMod, 0.8f);
        // Enabled at once: the ray down at the origin finds it.
        const TrackRayHit hit = hitBelow(0.0, 0.0);
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.collider, collider);
        collider->disable();  // out of the way of the next case's ray
    }
    EXPECT_TRUE(track->getOwnedColliders().empty());
}

TEST_F(TrackColliderBuildersTest, ABuilderUnderAnIdInUseReplacesTheStoredCollider) {
    const SurfaceDef wall = surfaceOf(2);
    IPhysicsCore& core = *world->getPhysicsCore();
    const int before = dSpaceGetNumGeoms(core.getQuadTreeSpace(0));
    ICollisionObject* first = track->addBoxCollider(5, {1, 1, 1}, glm::vec3(1.0f), wall, 0, true);
    ICollisionObject* second = track->addBoxCollider(5, {2, 2, 2}, glm::vec3(1.0f), wall, 0, true);
    EXPECT_NE(first, second);
    EXPECT_EQ(track->getCollider(5), second);
    EXPECT_EQ(track->getColliderCount(), 1u);
    // The replaced box left the collision space with its destruction.
    EXPECT_EQ(dSpaceGetNumGeoms(core.getQuadTreeSpace(0)), before + 1);
    EXPECT_NEAR(hitBelow(0.0, 0.0).position.y, 1.0, 1e-9);
}

TEST_F(TrackColliderBuildersTest, FlatSurfaceIsA21By21MeshWithItsRecord) {
    struct Case {
        bool wall;
        glm::dvec3 centre;
        glm::dvec3 up;
        glm::dvec3 forward;
        glm::dvec3 target;  // a point of the face off its vertices, where a ray along -up lands
    };
    const Case cases[] = {
        {false, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3, 0, 0.7}},
        // A wall facing +x, standing on its lower edge at y = 0.
        {true, {100, 10, 0}, {1, 0, 0}, {0, 1, 0}, {100, 10.3, 0.7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall ? "wall" : "ground");
        auto* mesh = dynamic_cast<CollisionMeshODE*>(track->addFlatSurface(20.0, c.centre, c.up, c.forward, c.wall));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getTriangleCount(), 800);
        const auto& data = dynamic_cast<const CollisionMeshDataODE&>(*mesh->getMeshData());
        ASSERT_EQ(data.getVertexCount(), 441);
        // Vertices span the square in 1 m steps along forward, then rows along the side.
        const double* v = data.getVertices();
        const glm::dvec3 first(v[0], v[1], v[2]);
        const glm::dvec3 second(v[3], v[4], v[5]);
        const glm::dvec3 last(v[3 * 440], v[3 * 440 + 1], v[3 * 440 + 2]);
        EXPECT_NEAR(glm::length(second - first - c.forward), 0.0, 1e-12);
        EXPECT_NEAR(glm::length((first + last) * 0.5 - c.centre), 0.0, 1e-12);
        EXPECT_NEAR(glm::length(last - first), 20.0 * std::sqrt(2.0), 1e-12);

        const SurfaceDef* surface = mesh->getSurface(c.centre);
        EXPECT_EQ(surface->category, c.wall ? 2 : 1);
        EXPECT_EQ(surface->gripMod, c.wall ? 0.56f : 0.97f);
        EXPECT_EQ(surface->isValidTrack, !c.wall);
        EXPECT_EQ(surface->sectorID, 1);
        EXPECT_EQ(surface->vibrationLength, 1.5f);
        EXPECT_EQ(surface->wearMult, 1.0f);
        EXPECT_EQ(surface->frictionRain, -1.0f);
        EXPECT_EQ(surface->frictionRainGamma, 1.0f);
        EXPECT_EQ(surface->surfaceType, 0);
        EXPECT_EQ(mesh->getCategoryBits(), c.wall ? 2u : 1u);
        EXPECT_EQ(mesh->getCollideBits(), 468u);

        // Enabled at once, in sub-space 1, facing along up.
        TrackRayHit hit;
        ASSERT_TRUE(track->rayCast(c.target + 50.0 * c.up, -c.up, hit, 100.0));
        EXPECT_EQ(hit.collider, mesh);
        EXPECT_NEAR(glm::length(hit.position - c.target), 0.0, 1e-9);
        EXPECT_EQ(dGeomGetSpace(mesh->getGeom()), world->getPhysicsCore()->getQuadTreeSpace(1));
    }
    EXPECT_EQ(track->getOwnedColliders().size(), 2u);
    EXPECT_EQ(track->getColliderCount(), 0u);
}

TEST_F(TrackColliderBuildersTest, FlatHeightFieldSamplesRampToTheLastColumn) {
    struct Case {
        float height;
        int32_t cells;
    };
    const Case cases[] = {
        {4.0f, 4},          // exact steps of 8,192
        {66.666664f, 1024},  // the sloped ground's tiles
        {0.5f, 3},          // steps that do not divide 2^15
    };
    size_t tile = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        track->addFlatHeightField({0, 0, 0}, 8.0f, c.height, c.cells, static_cast<int32_t>(tile));
        ASSERT_EQ(track->getHeightSampleArrayCount(), tile + 1);
        const int16_t* samples = track->getHeightSamples(tile++);
        const int32_t n = c.cells + 1;
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(samples[i * n], 0);
            EXPECT_EQ(samples[i * n + n - 1], 32767);
            for (int32_t j = 1; j < n; ++j) {
                ASSERT_GE(samples[i * n + j], samples[i * n + j - 1]);
                ASSERT_EQ(samples[i * n + j], samples[j]);  // every row the same
            }
        }
    }
    const int16_t* exact = track->getHeightSamples(0);
    EXPECT_EQ(std::vector<int16_t>(exact, exact + 5), (std::vector<int16_t>{0, 8192, 16384, 24576, 32767}));
}

TEST_F(TrackColliderBuildersTest, FlatHeightFieldIsAGroundTileFromItsCorner) {
    ICollisionObject* field = track->addFlatHeightField({100, 20, -50}, 8.0f, 4.0f, 4, 0);
    EXPECT_EQ(track->getOwnedColliders().back().get(), field);
    EXPECT_EQ(field->getCategoryBits(), 1u);
    EXPECT_EQ(field->getCollideBits(), 468u);
    struct Case {
        double x;
        double height;
    };
    // The ramp rises by a half along x, from the corner's height.
    for (const Case& c : {Case{102.0, 21.0}, Case{106.0, 23.0}, Case{100.5, 20.25}}) {
        SCOPED_TRACE(c.x);
        const TrackRayHit hit = hitBelow(c.x, -47.0);
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.collider, field);
        EXPECT_NEAR(hit.position.y, c.height, 1e-3);
        EXPECT_EQ(hit.surface->gripMod, 0.97f);
    }
    EXPECT_FALSE(hitBelow(99.0, -47.0).hit);
    EXPECT_FALSE(hitBelow(102.0, -41.0).hit);
}

TEST_F(TrackColliderBuildersTest, FlatHeightFieldRefusesTilesWithoutCells) {
    for (int32_t cells : {0, -1}) {
        SCOPED_TRACE(cells);
        EXPECT_THROW(track->addFlatHeightField({0, 0, 0}, 8.0f, 4.0f, cells, 0), DataException);
    }
    EXPECT_EQ(track->getHeightSampleArrayCount(), 0u);
    EXPECT_TRUE(track->getOwnedColliders().empty());
}

TEST(TrackColliderBuildersWithoutWorld, BuildersThrowAndKeepNothing) {
    Track orphan(nullptr, TrackContentData{}, {});
    EXPECT_THROW(orphan.addBoxCollider(1, {1, 1, 1}, glm::vec3(1.0f), SurfaceDef{}, 0, true),
                 UnexpectedNullptrException);
    EXPECT_THROW(orphan.addFlatHeightField({0, 0, 0}, 8.0f, 4.0f, 4, 0), UnexpectedNullptrException);
    EXPECT_THROW(orphan.buildInstancedTestGround(), UnexpectedNullptrException);
    EXPECT_EQ(orphan.getColliderCount(), 0u);
    EXPECT_EQ(orphan.getHeightSampleArrayCount(), 0u);
    EXPECT_TRUE(orphan.getOwnedColliders().empty());
    EXPECT_TRUE(orphan.getTestGroundVertices().empty());
}

TEST_F(TrackColliderBuildersTest, SlopedGroundReplacesEarlierTilesAndContinuesTheRamp) {
    ICollisionObject* earlier = track->addFlatHeightField({0, 0, 0}, 8.0f, 4.0f, 4, 0);
    ICollisionObject* flat = track->addFlatSurface(20.0, {0, 500, 1000}, {0, 1, 0}, {0, 0, 1}, false);
    ASSERT_EQ(hitBelow(4.0, 4.0).collider, earlier);

    track->buildSlopedTestGround(3, 8);
    EXPECT_EQ(track->getHeightSampleArrayCount(), 9u);
    EXPECT_EQ(track->getOwnedColliders().size(), 10u);  // the flat surface stays
    EXPECT_FALSE(hitBelow(4.0, 4.0).hit);
    EXPECT_EQ(hitBelow(0.3, 1000.7).collider, flat);

    // Tile (row i, column k) has its corner at (-2578 + 200 k, -910 + 66.67 k, -3289 + 200 i).
    struct Case {
        double x;
        double z;
        double height;
    };
    const double rise = 66.66666666666667;
    const Case cases[] = {
        {-2578.0 + 100.0, -3289.0 + 100.0, -910.0 + rise / 2},            // middle of the first tile
        {-2578.0 + 300.0, -3289.0 + 500.0, -910.0 + rise * 1.5},          // middle of row 2, column 1
        {-2578.0 + 199.0, -3289.0 + 10.0, -910.0 + rise * 199.0 / 200.0},  // either side of a seam
        {-2578.0 + 201.0, -3289.0 + 10.0, -910.0 + rise * 201.0 / 200.0},
        {-2578.0 + 599.0, -3289.0 + 599.0, -910.0 + rise * 599.0 / 200.0},  // the far corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        const TrackRayHit hit = hitBelow(c.x, c.z);
        ASSERT_TRUE(hit.hit);
        EXPECT_NEAR(hit.position.y, c.height, 0.01);
    }
    EXPECT_FALSE(hitBelow(-2578.0 + 601.0, -3289.0 + 10.0).hit);

    // A ground without cells is refused and the one in place stays.
    EXPECT_THROW(track->buildSlopedTestGround(2, 0), DataException);
    EXPECT_EQ(track->getHeightSampleArrayCount(), 9u);
    EXPECT_EQ(track->getOwnedColliders().size(), 10u);
    EXPECT_NEAR(hitBelow(-2578.0 + 300.0, -3289.0 + 500.0).position.y, -910.0 + rise * 1.5, 0.01);

    // A smaller ground frees the tiles it replaces; no field is left reading them.
    track->buildSlopedTestGround(2, 4);
    EXPECT_EQ(track->getHeightSampleArrayCount(), 4u);
    EXPECT_EQ(track->getOwnedColliders().size(), 5u);
    EXPECT_FALSE(hitBelow(-2578.0 + 500.0, -3289.0 + 10.0).hit);
    EXPECT_NEAR(hitBelow(-2578.0 + 300.0, -3289.0 + 300.0).position.y, -910.0 + rise * 1.5, 0.01);
}

TEST_F(TrackColliderBuildersTest, InstancedGroundSharesOneTileAmong3600Copies) {
    track->buildInstancedTestGround();
    const auto& vertices = track->getTestGroundVertices();
    ASSERT_EQ(vertices.size(), 61u * 61u);
    EXPECT_EQ(vertices.front(), glm::dvec3(272.0, 90.0, -439.0));
    EXPECT_EQ(vertices[1], glm::dvec3(277.0, 90.0, -439.0));
    EXPECT_EQ(vertices.back(), glm::dvec3(572.0, 90.0, -139.0));
    const auto& indices = track->getTestGroundIndices();
    ASSERT_EQ(indices.size(), 3u * 7200u);
    EXPECT_EQ(std::vector<int32_t>(indices.begin(), indices.begin() + 6), (std::vector<int32_t>{0, 62, 1, 62, 0, 61}));
    EXPECT_EQ(indices.back(), 61 * 61 - 2);

    ASSERT_EQ(track->getOwnedColliders().size(), 1u);
    auto* ground = dynamic_cast<InstancedCollisionMeshODE*>(track->getOwnedColliders()[0].get());
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getInstances().size(), 3600u);
    EXPECT_EQ(ground->getMeshDatas().size(), 1u);
    EXPECT_EQ(ground->getCategoryBits(), 1u);
    EXPECT_EQ(ground->getCollideBits(), 468u);
    EXPECT_TRUE(ground->isEnabled());

    // Copy (e, n) is the tile moved by (300 e - 9000, 0, 300 n - 9000).
    struct Case {
        int e;
        int n;
    };
    for (const Case& c : {Case{0, 0}, Case{59, 59}, Case{17, 42}}) {
        SCOPED_TRACE(testing::Message() << c.e << ", " << c.n);
        const TrackRayHit hit = hitBelow(422.0 + 300.0 * c.e - 9000.0 + 33.0, -289.0 + 300.0 * c.n - 9000.0 - 71.0);
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.collider, ground);
        EXPECT_NEAR(hit.position.y, 90.0, 1e-6);
        EXPECT_EQ(hit.surface->gripMod, 0.97f);
    }
    EXPECT_FALSE(hitBelow(422.0 + 300.0 * 60 - 9000.0, -289.0).hit);  // past the last column of copies
}

}  // namespace
}  // namespace qv::test
