#include "PhysicsCoreFixture.h"

#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsCoreODE/InstancedCollisionMeshODE.h"
#include "qvPhysicsCoreODE/RayCastResult.h"

#include <cmath>
#include <vector>

namespace qv::test {
namespace {

constexpr glm::dvec3 kDown{0.0, -1.0, 0.0};
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// A 10 m square tile, 1 m above its origin, facing up.
const std::vector<glm::dvec3> kTile = {{-5, 1, -5}, {-5, 1, 5}, {5, 1, 5}, {5, 1, -5}};
const std::vector<int32_t> kTileIndices = {0, 1, 2, 0, 2, 3};
const std::vector<glm::vec4> kTileValues = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

class InstancedMeshTest : public PhysicsCoreTestBase {
protected:
    std::unique_ptr<InstancedCollisionMeshODE> makeTiles(const glm::vec3* scales, bool enable = true,
                                                         uint32_t spaceIndex = 0) {
        return core->createInstancedCollisionMesh(kTile.data(), 4, kTileIndices.data(), 6, positions.data(),
                                                  rotations.data(), scales, 3, 0x1, 0x4, &surface, spaceIndex,
                                                  kTileValues.data(), 4, enable);
    }

    RayCastResult castDown(const glm::dvec3& origin) {
        RayCastResult result;
        core->rayCastWithLength(result, origin, kDown, 50.0, 0, false);
        return result;
    }

    // Three copies 20 m apart along x; the last stands 3 m higher.
    std::vector<glm::vec3> positions{{0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, {40.0f, 3.0f, 0.0f}};
    std::vector<glm::quat> rotations{kIdentity, kIdentity, kIdentity};
    SurfaceDef surface{.surfaceType = 2, .gripMod = 0.9f};
};

TEST_F(InstancedMeshTest, ABoxDroppedOnACopyComesToRest) {
    auto tiles = makeTiles(nullptr);
    BodyPtr body = makeBody({20.0, 3.0, 0.0});
    body->addCollisionBox({0, 0, 0}, {1, 1, 1}, 0.0f, 0x4, 0x1, 0, true);
    for (int i = 0; i < 3000; ++i) {
        core->step(0.003, i % 3 == 0);
    }
    EXPECT_NEAR(body->getPosition().y, 1.5, 0.02);
    EXPECT_NEAR(body->getPosition().x, 20.0, 1.0);  // still on the copy it fell on
    EXPECT_LT(glm::length(body->getLinearVelocity()), 0.05);
    EXPECT_LT(glm::length(body->getAngularVelocity()), 0.05);
}

TEST_F(InstancedMeshTest, RaysHitEveryCopyAtItsPlace) {
    rotations[2] = glm::angleAxis(glm::radians(30.0f), glm::vec3(0.0f, 0.0f, 1.0f));  // tilted about z
    auto tiles = makeTiles(nullptr);
    struct Case {
        glm::dvec3 origin;
        bool hit;
        double height;
    };
    const Case cases[] = {
        {{0.0, 10.0, 0.0}, true, 1.0},
        {{24.0, 10.0, -4.0}, true, 1.0},  // near a corner of the second copy
        {{10.0, 10.0, 0.0}, false, 0.0},  // between copies
        // The tilted copy: its plane lies 1 m from its origin along the turned normal.
        {{40.0, 10.0, 0.0}, true, 3.0 + 1.0 / std::cos(glm::radians(30.0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.x << ", " << c.origin.z);
        const RayCastResult hit = castDown(c.origin);
        ASSERT_EQ(hit.hit, c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.object, tiles.get());
            EXPECT_NEAR(hit.position.y, c.height, 1e-5);
            EXPECT_EQ(hit.object->getSurface(hit.position)->surfaceType, 2);
        }
    }
    // The values are kept but a copy never interpolates them.
    EXPECT_EQ(tiles->getVertexValueCount(), 4u);
    EXPECT_EQ(tiles->getVertexValue(0, glm::vec3(0.0f, 1.0f, 0.0f)), glm::vec4(0.0f));
    EXPECT_EQ(tiles->getCategoryBits(), 0x1u);
    EXPECT_EQ(tiles->getCollideBits(), 0x4u);
}

TEST_F(InstancedMeshTest, CopiesWithoutScalesShareOneMeshData) {
    auto tiles = makeTiles(nullptr);
    ASSERT_EQ(tiles->getMeshDatas().size(), 1u);
    for (dGeomID geom : tiles->getInstances()) {
        EXPECT_EQ(dGeomTriMeshGetTriMeshDataID(geom), tiles->getMeshDatas()[0]->getTrimeshData());
    }
}

TEST_F(InstancedMeshTest, ScalesRoundingToTheSameTenthShareTheFirstOnesData) {
    // 1.04 and 0.96 both round to ten tenths; 1.051 rounds to eleven.
    const std::vector<glm::vec3> scales{{1.0f, 1.04f, 1.0f}, {1.0f, 0.96f, 1.0f}, {1.0f, 1.051f, 1.0f}};
    auto tiles = makeTiles(scales.data());
    ASSERT_EQ(tiles->getMeshDatas().size(), 2u);
    const auto& geoms = tiles->getInstances();
    EXPECT_EQ(dGeomTriMeshGetTriMeshDataID(geoms[0]), tiles->getMeshDatas()[0]->getTrimeshData());
    EXPECT_EQ(dGeomTriMeshGetTriMeshDataID(geoms[1]), tiles->getMeshDatas()[0]->getTrimeshData());
    EXPECT_EQ(dGeomTriMeshGetTriMeshDataID(geoms[2]), tiles->getMeshDatas()[1]->getTrimeshData());
    // The second copy stands at the height of the first one's scale, not its own.
    EXPECT_NEAR(castDown({0.0, 10.0, 0.0}).position.y, 1.04, 1e-6);
    EXPECT_NEAR(castDown({20.0, 10.0, 0.0}).position.y, 1.04, 1e-6);
    EXPECT_NEAR(castDown({40.0, 10.0, 0.0}).position.y, 3.0 + 1.051, 1e-6);
}

TEST(InstancedMeshScaleKey, RoundsEachComponentToTenthsInFloat) {
    struct Case {
        float scale;
        long key;
    };
    const Case cases[] = {
        {1.0f, 10},
        {1.04f, 10},
        {0.96f, 10},
        {0.95f, 10},   // exactly 9.5 in float, rounded away from zero
        {1.05f, 10},   // the float quotient is just under 10.5
        {1.051f, 11},
        {-0.25f, -3},  // halves go away from zero on the negative side too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const auto key = InstancedCollisionMeshODE::scaleKey({c.scale, 1.0f, c.scale});
        EXPECT_EQ(key[0], c.key);
        EXPECT_EQ(key[1], 10);
        EXPECT_EQ(key[2], c.key);
    }
}

TEST_F(InstancedMeshTest, MalformedArraysAreRefusedAndAddNothing) {
    struct Case {
        const char* what;
        int32_t vertexCount;
        std::vector<int32_t> indices;
    };
    const std::vector<Case> cases = {
        {"negative vertex count", -1, {0, 1, 2}},
        {"no triangles", 4, {}},
        {"index count not a multiple of three", 4, {0, 1, 2, 0}},
        {"index past the vertices", 4, {0, 1, 4}},
        {"negative index", 4, {0, -1, 2}},
    };
    const int before = geomCount(core->getQuadTreeSpace(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(core->createInstancedCollisionMesh(kTile.data(), c.vertexCount, c.indices.data(),
                                                        static_cast<int32_t>(c.indices.size()), positions.data(),
                                                        rotations.data(), nullptr, 3, 0x1, 0x4, &surface, 0, nullptr,
                                                        0, true),
                     DataException);
    }
    EXPECT_EQ(geomCount(core->getQuadTreeSpace(0)), before);
}

TEST_F(InstancedMeshTest, DestroyingAnEnabledSetLeavesItsSpace) {
    auto tiles = makeTiles(nullptr, false, 2);
    dSpaceID space = core->getQuadTreeSpace(2);
    EXPECT_FALSE(castDown({0.0, 10.0, 0.0}).hit);
    tiles->enable();
    EXPECT_EQ(geomCount(space), 1);  // one entry for every copy
    EXPECT_TRUE(castDown({0.0, 10.0, 0.0}).hit);
    tiles.reset();
    EXPECT_EQ(geomCount(space), 0);
    EXPECT_FALSE(castDown({0.0, 10.0, 0.0}).hit);
}

}  // namespace
}  // namespace qv::test
