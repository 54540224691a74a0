#include "PhysicsCoreFixture.h"

#include "qvPhysicsCoreODE/CollisionBoxODE.h"
#include "qvPhysicsCoreODE/CollisionMeshODE.h"
#include "qvPhysicsCoreODE/HeightFieldODE.h"
#include "qvPhysicsCoreODE/RayCaster.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace qv::test {
namespace {

struct CasterDeleter {
    void operator()(IRayCaster* caster) const { caster->release(); }
};
using CasterPtr = std::unique_ptr<IRayCaster, CasterDeleter>;

constexpr glm::dvec3 kDown{0.0, -1.0, 0.0};

class RayCastTest : public PhysicsCoreTestBase {
protected:
    // One large horizontal triangle at height y; faceUp chooses which side is its front.
    std::unique_ptr<CollisionMeshODE> makeTriangle(double y, bool faceUp = true, uint32_t categoryBits = 0x1) {
        const glm::dvec3 vertices[3] = {{-10, y, -10}, {-10, y, 10}, {10, y, -10}};
        const int32_t up[3] = {0, 1, 2};
        const int32_t down[3] = {0, 2, 1};
        return core->createCollisionMeshFromArrays(vertices, 3, faceUp ? up : down, 3, {1, 1, 1}, categoryBits, 0xffff,
                                                   nullptr, 0, nullptr, 0, true);
    }

    RayCastResult castDown(const glm::dvec3& origin, double length = 20.0, int32_t marker = 0, bool twoSided = false) {
        RayCastResult result;
        core->rayCastWithLength(result, origin, kDown, length, marker, twoSided);
        return result;
    }

    static constexpr glm::dvec3 kAbove{-2.0, 10.0, -2.0};  // over both halves of every triangle
};

TEST_F(RayCastTest, HitsTheNearerOfTwoStackedTriangles) {
    auto lower = makeTriangle(0.3);
    auto upper = makeTriangle(2.7);

    const RayCastResult result = castDown(kAbove);
    ASSERT_TRUE(result.hit);
    EXPECT_EQ(result.object, upper.get());
    EXPECT_NEAR(result.position.y, 2.7, 1e-6);  // mesh vertices are single precision
    EXPECT_NEAR(result.normal.y, 1.0, 1e-9);
    EXPECT_EQ(result.triangleIndex, 0);
    EXPECT_FALSE(result.markerHit);
    // The distance is kept in single precision.
    EXPECT_NEAR(result.distance, 10.0 - 2.7, 1e-6);
    EXPECT_EQ(result.distance, static_cast<double>(static_cast<float>(result.distance)));

    // The same through a caster of its own; a direction of any length works.
    CasterPtr caster(core->createRayCaster(20.0));
    RayCastResult viaCaster;
    caster->cast(viaCaster, kAbove, {0.0, -5.0, 0.0}, 0, false);
    EXPECT_EQ(viaCaster.object, upper.get());
    EXPECT_EQ(viaCaster.distance, result.distance);

    std::vector<RayCastResult> all;
    core->rayCastAll(all, kAbove, kDown, 20.0, 0, false);
    ASSERT_EQ(all.size(), 2u);
}

TEST_F(RayCastTest, NonFiniteDirectionGivesTheEmptyResultAndLeavesTheRayAlone) {
    auto ground = makeTriangle(0.0);
    CasterPtr caster(core->createRayCaster(20.0));
    const dGeomID ray = static_cast<RayCaster*>(caster.get())->getRay();
    RayCastResult first;
    caster->cast(first, kAbove, kDown, 0, false);
    ASSERT_TRUE(first.hit);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const glm::dvec3 directions[] = {{nan, -1, 0}, {0, nan, 0}, {0, -1, nan}, {inf, -1, 0}, {0, -inf, 0}};
    for (const glm::dvec3& direction : directions) {
        SCOPED_TRACE(testing::Message() << direction.x << " " << direction.y << " " << direction.z);
        dVector3 startBefore;
        dVector3 dirBefore;
        dGeomRayGet(ray, startBefore, dirBefore);

        RayCastResult result = first;  // a stale hit must not survive
        caster->cast(result, {0, 10, 0}, direction, 0, false);
        EXPECT_FALSE(result.hit);
        EXPECT_FALSE(result.markerHit);
        EXPECT_EQ(result.object, nullptr);
        EXPECT_EQ(result.triangleIndex, -1);
        EXPECT_EQ(result.distance, -1.0);

        dVector3 startAfter;
        dVector3 dirAfter;
        dGeomRayGet(ray, startAfter, dirAfter);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(startAfter[i], startBefore[i]);
            EXPECT_EQ(dirAfter[i], dirBefore[i]);
        }

        std::vector<RayCastResult> all;
        core->rayCastAll(all, kAbove, direction, 20.0, 0, false);
        EXPECT_TRUE(all.empty());
    }
}

TEST_F(RayCastTest, MarkerGeometryIsPassedThroughAndOnlyFlagged) {
    constexpr int32_t kMarbles = 32;
    auto ground = makeTriangle(0.0);
    auto marbles = core->createCollisionBox({2, 1, 2}, {1, 1, 1}, kMarbles, 0xffff, nullptr, 0, true);
    marbles->setPosition({-2, 3, -2});

    const RayCastResult throughMarker = castDown(kAbove, 20.0, kMarbles);
    ASSERT_TRUE(throughMarker.hit);
    EXPECT_EQ(throughMarker.object, ground.get());
    EXPECT_TRUE(throughMarker.markerHit);

    // Without naming it a marker, the box is an ordinary hit.
    EXPECT_EQ(castDown(kAbove, 20.0, 0).object, marbles.get());

    // Only the marker is in reach: no hit, and the flag goes with it.
    const RayCastResult onlyMarker = castDown(kAbove, 8.0, kMarbles);
    EXPECT_FALSE(onlyMarker.hit);
    EXPECT_FALSE(onlyMarker.markerHit);
}

TEST_F(RayCastTest, GeometryOnBodiesIsNeverHit) {
    auto ground = makeTriangle(0.0);
    auto box = core->createCollisionBox({2, 1, 2}, {1, 1, 1}, 0x1, 0xffff, nullptr, 0, true);
    box->setPosition({-2, 3, -2});
    ASSERT_EQ(castDown(kAbove).object, box.get());

    dBodyID body = dBodyCreate(core->getWorld());
    dGeomSetBody(box->getGeom(), body);
    dBodySetPosition(body, -2, 3, -2);
    EXPECT_EQ(castDown(kAbove).object, ground.get());
    dGeomSetBody(box->getGeom(), nullptr);
    dBodyDestroy(body);
}

TEST_F(RayCastTest, TwoSidedActsOnTheCastRayForOneCastOnly) {
    auto backFacing = makeTriangle(0.0, /*faceUp=*/false);
    CasterPtr caster(core->createRayCaster(20.0));
    const dGeomID ray = static_cast<RayCaster*>(caster.get())->getRay();

    RayCastResult result;
    EXPECT_FALSE(caster->cast(result, kAbove, kDown, 0, false).hit);
    EXPECT_TRUE(caster->cast(result, kAbove, kDown, 0, true).hit);
    EXPECT_EQ(result.object, backFacing.get());
    EXPECT_EQ(dGeomRayGetBackfaceCull(ray), 1);

    // One two-sided cast leaves later one-sided casts one-sided, on any ray.
    EXPECT_FALSE(caster->cast(result, kAbove, kDown, 0, false).hit);
    EXPECT_FALSE(castDown(kAbove).hit);
    EXPECT_TRUE(castDown(kAbove, 20.0, 0, true).hit);
    EXPECT_FALSE(castDown(kAbove).hit);
}

TEST_F(RayCastTest, CasterLengthAndBitsLimitWhatItSees) {
    auto ground = makeTriangle(0.0);
    auto wall = core->createCollisionBox({2, 1, 2}, {1, 1, 1}, 0x2, 0x1, nullptr, 0, true);
    wall->setPosition({-2, 3, -2});

    CasterPtr shortRay(core->createRayCaster(7.0));  // reaches the wall's top at 6.5 m, not the ground
    RayCastResult result;
    EXPECT_EQ(shortRay->cast(result, kAbove, kDown, 0, false).object, wall.get());
    // The wall only collides with category 1: a ray of category 2 passes it.
    shortRay->setCategoryAndCollideBits(0x2, 0xffff);
    EXPECT_FALSE(shortRay->cast(result, kAbove, kDown, 0, false).hit);  // ground is beyond 7 m

    CasterPtr groundRay(core->createRayCaster(20.0));
    groundRay->setCategoryAndCollideBits(0x1, 0x1);  // sees the ground only
    CasterPtr wallRay(core->createRayCaster(20.0));
    wallRay->setCategoryAndCollideBits(0x1, 0x2);  // sees the wall only
    EXPECT_EQ(groundRay->cast(result, kAbove, kDown, 0, false).object, ground.get());
    EXPECT_EQ(wallRay->cast(result, kAbove, kDown, 0, false).object, wall.get());
}

// Debian's collision library is not thread-safe: casts from parallel jobs must not crash it or
// race the step while a body falls onto the same ground.
TEST_F(RayCastTest, ParallelCastsAgainstMeshAndHeightFieldDuringSteps) {
    auto mesh = makeTriangle(0.0);
    std::vector<int16_t> heights(17 * 17, 100);
    SurfaceDef surface;
    auto field = core->createHeightField(heights.data(), 16.0, 17, 5.0, 0x1, 0xffff, surface, 1, {40, 0, 40},
                                         0.01f, 0.0f);
    auto body = makeBody({-2, 3, -2});
    body->addCollisionBox({0, 0, 0}, {1, 1, 1}, 0.0f, 0x4, 0x1, 0, true);

    constexpr int kThreads = 8;
    constexpr int kCasts = 300;
    std::atomic<int> meshHits{0};
    std::atomic<int> fieldHits{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            core->initThread();
            CasterPtr caster(core->createRayCaster(20.0));
            while (!go) {
                std::this_thread::yield();
            }
            for (int i = 0; i < kCasts; ++i) {
                RayCastResult result;
                const double jitter = 0.01 * ((i + t) % 50);
                if (caster->cast(result, {-3 + jitter, 10, -3}, kDown, 0, false).object == mesh.get()) {
                    ++meshHits;
                }
                RayCastResult fieldResult;
                core->rayCast(fieldResult, {40 + jitter, 10, 40}, kDown,
                              static_cast<RayCaster*>(caster.get())->getRay(), 0, (i % 2) == 0);
                if (fieldResult.object == field.get()) {
                    ++fieldHits;
                }
            }
        });
    }
    go = true;
    for (int i = 0; i < 100; ++i) {
        core->step(0.003, true);
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(meshHits.load(), kThreads * kCasts);
    EXPECT_EQ(fieldHits.load(), kThreads * kCasts);
}

}  // namespace
}  // namespace qv::test
