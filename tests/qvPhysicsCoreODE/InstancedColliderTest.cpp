#include "PhysicsCoreFixture.h"

#include "qvPhysicsCoreODE/InstancedCollisionBoxODE.h"
#include "qvPhysicsCoreODE/InstancedCollisionCapsuleODE.h"
#include "qvPhysicsCoreODE/RayCastResult.h"
#include "support/CapturedLog.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace qv::test {
namespace {

constexpr glm::dvec3 kDown{0.0, -1.0, 0.0};
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

class InstancedColliderTest : public PhysicsCoreTestBase {
protected:
    RayCastResult castDown(const glm::dvec3& origin) {
        RayCastResult result;
        core->rayCastWithLength(result, origin, kDown, 50.0, 0, false);
        return result;
    }

    // Three 2 m cubes in a row along x, 10 m apart, resting on y = 0.
    std::unique_ptr<InstancedCollisionBoxODE> makeRow(bool enable, const glm::vec3* scales = nullptr,
                                                      uint32_t spaceIndex = 0) {
        return core->createInstancedCollisionBox({2.0, 2.0, 2.0}, positions.data(), rotations.data(), scales, 3, 0x2,
                                                 0xffff, &surface, spaceIndex, enable);
    }

    std::vector<glm::vec3> positions{{0.0f, 1.0f, 0.0f}, {10.0f, 1.0f, 0.0f}, {20.0f, 1.0f, 0.0f}};
    std::vector<glm::quat> rotations{kIdentity, kIdentity, kIdentity};
    SurfaceDef surface{.surfaceType = 3, .gripMod = 0.8f};
};

struct DepthCase {
    glm::dvec3 halfExtents;
    int depth;
    std::string logLine;  // empty: nothing logged
};

TEST(InstancedQuadTreeDepth, FollowsTheLargerHorizontalExtentWithLimits) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<DepthCase> cases = {
        {{32.0, 5000.0, 32.0}, 0, ""},  // y is never divided
        {{33.0, 0.0, 0.0}, 1, ""},
        {{0.0, 0.0, 64.0}, 1, ""},
        {{64.1, 0.0, 0.0}, 2, ""},
        {{32768.0, 0.0, 0.0}, 10, ""},
        {{32769.0, 0.0, 0.0},
         10,
         "Instanced collider space suspiciously large (extents 32769 x 0), quadtree depth clamped to 10"},
        {{inf, 0.0, 0.0}, 0, "Instanced collider space has non finite extents (inf, 0), quadtree depth forced to 0"},
        {{0.0, 0.0, inf}, 0, "Instanced collider space has non finite extents (0, inf), quadtree depth forced to 0"},
        {{0.0, inf, 0.0}, 0, ""},
        // Beyond the float range counts as infinite.
        {{1e39, 0.0, 0.0}, 0, "Instanced collider space has non finite extents (1e+39, 0), quadtree depth forced to 0"},
        // Sets with no copies keep their start bounds, whose half-extents are negative.
        {{-3.4028234663852886e38, -3.4028234663852886e38, -3.4028234663852886e38}, 0, ""},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.halfExtents.x << ", " << c.halfExtents.y << ", " << c.halfExtents.z);
        CapturedLog log;
        EXPECT_EQ(BaseInstancedCollisionOjectODE::quadTreeDepthFor(c.halfExtents), c.depth);
        const auto lines = log.messagesOf("physics");
        if (c.logLine.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].first, spdlog::level::err);
            EXPECT_EQ(lines[0].second, c.logLine);
        }
    }
}

TEST_F(InstancedColliderTest, CopiesAreFoundWhereTheyWerePlaced) {
    auto row = makeRow(true);
    ASSERT_EQ(row->getInstances().size(), 3u);
    for (const glm::vec3& p : positions) {
        const RayCastResult hit = castDown({p.x + 0.5, 10.0, p.z - 0.5});
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.object, row.get());
        EXPECT_NEAR(hit.position.y, 2.0, 1e-9);
        EXPECT_EQ(hit.object->getSurface(hit.position)->surfaceType, 3);
    }
    EXPECT_FALSE(castDown({5.0, 10.0, 0.0}).hit);  // between two copies
    EXPECT_EQ(row->getCategoryBits(), 0x2u);
    EXPECT_EQ(row->getCollideBits(), 0xffffu);
    for (dGeomID geom : row->getInstances()) {
        EXPECT_EQ(dGeomGetCategoryBits(geom), 0x2u);
        EXPECT_EQ(dGeomGetSpace(geom), row->getInstanceSpace());
    }
}

TEST_F(InstancedColliderTest, EnableAndDisableMoveTheWholeSetOnce) {
    auto row = makeRow(false, nullptr, 3);
    dSpaceID space = core->getQuadTreeSpace(3);
    const int before = geomCount(space);
    EXPECT_FALSE(row->isEnabled());
    EXPECT_FALSE(castDown({10.0, 10.0, 0.0}).hit);

    row->enable();
    row->enable();
    EXPECT_EQ(geomCount(space), before + 1);  // one entry for all copies
    EXPECT_TRUE(castDown({10.0, 10.0, 0.0}).hit);

    row->disable();
    row->disable();
    EXPECT_EQ(geomCount(space), before);
    EXPECT_FALSE(castDown({10.0, 10.0, 0.0}).hit);

    row->enable();
    row.reset();  // destroying an enabled set leaves the space
    EXPECT_EQ(geomCount(space), before);
}

TEST_F(InstancedColliderTest, ABodyCollidesWithACopy) {
    auto row = makeRow(true);
    BodyPtr body = makeBody({10.0, 2.4, 0.0});  // 1 m cube sinking 0.1 m into the middle copy
    body->addCollisionBox({0, 0, 0}, {1, 1, 1}, 0.0f, 0x4, 0x2, 0, true);
    core->step(0.01, true);
    EXPECT_GT(core->getStats().contactsGenerated, 0);
}

TEST_F(InstancedColliderTest, EachCopyUsesItsOwnScaleOrOne) {
    const std::vector<glm::vec3> scales{{1.0f, 2.0f, 0.5f}, {1.0f, 1.0f, 1.0f}, {3.0f, 0.5f, 1.0f}};
    auto scaled = core->createInstancedCollisionBox({2.0, 1.0, 4.0}, positions.data(), rotations.data(), scales.data(),
                                                    3, 0x2, 0xffff, nullptr, 0, false);
    dVector3 sides;
    dGeomBoxGetLengths(scaled->getInstances()[0], sides);
    EXPECT_DOUBLE_EQ(sides[0], 2.0);
    EXPECT_DOUBLE_EQ(sides[1], 2.0);
    EXPECT_DOUBLE_EQ(sides[2], 2.0);
    dGeomBoxGetLengths(scaled->getInstances()[2], sides);
    EXPECT_DOUBLE_EQ(sides[0], 6.0);
    EXPECT_DOUBLE_EQ(sides[1], 0.5);

    auto unscaled = core->createInstancedCollisionBox({2.0, 1.0, 4.0}, positions.data(), rotations.data(), nullptr, 3,
                                                      0x2, 0xffff, nullptr, 0, false);
    for (dGeomID geom : unscaled->getInstances()) {
        dGeomBoxGetLengths(geom, sides);
        EXPECT_DOUBLE_EQ(sides[0], 2.0);
        EXPECT_DOUBLE_EQ(sides[1], 1.0);
        EXPECT_DOUBLE_EQ(sides[2], 4.0);
    }

    EXPECT_NEAR(InstancedCollisionBoxODE::boundingRadius({2.0, 2.0, 2.0}, glm::vec3(1.0f)), std::sqrt(12.0) / 2.0,
                1e-12);
    EXPECT_DOUBLE_EQ(InstancedCollisionCapsuleODE::boundingRadius(0.5, 2.0, glm::vec3(1.0f)), 1.5);
    EXPECT_DOUBLE_EQ(InstancedCollisionCapsuleODE::boundingRadius(0.5, 2.0, {2.0f, 3.0f, -4.0f}), 3.0 + 2.0);
}

TEST_F(InstancedColliderTest, RotationsTurnEachCopy) {
    // A 4 x 1 x 1 bar turned a quarter about y lies along z.
    rotations[1] = glm::angleAxis(static_cast<float>(M_PI / 2), glm::vec3(0.0f, 1.0f, 0.0f));
    auto bars = core->createInstancedCollisionBox({4.0, 1.0, 1.0}, positions.data(), rotations.data(), nullptr, 3,
                                                  0x2, 0xffff, nullptr, 0, true);
    EXPECT_FALSE(castDown({0.0, 10.0, 1.5}).hit);
    EXPECT_TRUE(castDown({1.5, 10.0, 0.0}).hit);
    EXPECT_TRUE(castDown({10.0, 10.0, 1.5}).hit);
    EXPECT_FALSE(castDown({11.5, 10.0, 0.0}).hit);
}

TEST_F(InstancedColliderTest, CapsuleCopiesStandUpright) {
    const std::vector<glm::vec3> scales{{1.0f, 1.0f, 1.0f}, {2.0f, 3.0f, -4.0f}, {1.0f, 1.0f, 1.0f}};
    auto capsules = core->createInstancedCollisionCapsule(0.5, 2.0, positions.data(), rotations.data(), scales.data(),
                                                          3, 0x2, 0xffff, nullptr, 0, true);
    dReal radius = 0;
    dReal length = 0;
    dGeomCapsuleGetParams(capsules->getInstances()[1], &radius, &length);
    EXPECT_DOUBLE_EQ(radius, 2.0);
    EXPECT_DOUBLE_EQ(length, 6.0);

    // Standing along y: the top is half the length plus the radius above the centre.
    const RayCastResult top = castDown({0.0, 10.0, 0.0});
    ASSERT_TRUE(top.hit);
    EXPECT_EQ(top.object, capsules.get());
    EXPECT_NEAR(top.position.y, 1.0 + 1.5, 1e-5);
    const RayCastResult scaledTop = castDown({10.0, 10.0, 0.0});
    ASSERT_TRUE(scaledTop.hit);
    EXPECT_NEAR(scaledTop.position.y, 1.0 + 3.0 + 2.0, 1e-5);
    // The collider reports no transform of its own.
    EXPECT_EQ(capsules->getRotation(), kIdentity);
}

TEST_F(InstancedColliderTest, TransformChangesAreRefusedWithAWarning) {
    auto row = makeRow(true);
    CapturedLog log;
    row->setPosition({5.0, 5.0, 5.0});
    row->setRotation(glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f)));
    const auto lines = log.messagesOf("physics");
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.first, spdlog::level::warn);
        EXPECT_EQ(line.second, "Trying to set transform of instanced collision object - ignoring");
    }
    EXPECT_EQ(row->getPosition(), glm::dvec3(0.0));
    EXPECT_EQ(row->getRotation(), kIdentity);
    EXPECT_EQ(row->getVertexValue(0, glm::vec3(0.0f)), glm::vec4(0.0f));
    EXPECT_FALSE(row->wasHit());
    // The copies stay where they were placed.
    EXPECT_TRUE(castDown({0.0, 10.0, 0.0}).hit);
    EXPECT_FALSE(castDown({5.0, 10.0, 5.0}).hit);
}

TEST_F(InstancedColliderTest, AnEmptySetStillReportsItsBitsAndToggles) {
    CapturedLog log;
    auto empty = core->createInstancedCollisionBox({1.0, 1.0, 1.0}, nullptr, nullptr, nullptr, 0, 0x10, 0x20, nullptr,
                                                   0, true);
    EXPECT_TRUE(log.messagesOf("physics").empty());
    EXPECT_TRUE(empty->getInstances().empty());
    EXPECT_EQ(empty->getCategoryBits(), 0x10u);
    EXPECT_EQ(empty->getCollideBits(), 0x20u);
    EXPECT_TRUE(empty->isEnabled());
    EXPECT_FALSE(castDown({0.0, 10.0, 0.0}).hit);
    empty->disable();
    EXPECT_FALSE(empty->isEnabled());
}

TEST_F(InstancedColliderTest, UnusualCoordinatesStillBuildTheSet) {
    // An infinite x gives depth 0 with an error line; a NaN copy leaves the bounds alone.
    const float inf = std::numeric_limits<float>::infinity();
    positions[0] = {inf, 1.0f, 0.0f};
    positions[2] = {std::nanf(""), 1.0f, 0.0f};
    CapturedLog log;
    auto row = makeRow(true);
    bool sawNonFinite = false;
    for (const auto& line : log.messagesOf("physics")) {
        sawNonFinite |= line.second.rfind("Instanced collider space has non finite extents", 0) == 0;
    }
    EXPECT_TRUE(sawNonFinite);
    EXPECT_EQ(row->getInstances().size(), 3u);
    EXPECT_TRUE(castDown({10.0, 10.0, 0.0}).hit);
}

}  // namespace
}  // namespace qv::test
