#include "support/CapturedLog.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsCoreODE/CollisionBoxODE.h"
#include "qvPhysicsCoreODE/CollisionMeshODE.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/IRayCaster.h"
#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsQX/AudioRayCast.h"
#include "qvPhysicsQX/PhysicsEngine.h"
#include "qvPhysicsQX/Track.h"
#include "qvPhysicsQX/ai/AISplineRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qv::test {
namespace {

constexpr glm::dvec3 kDown{0.0, -1.0, 0.0};

struct CasterDeleter {
    void operator()(IRayCaster* caster) const { caster->release(); }
};
using CasterPtr = std::unique_ptr<IRayCaster, CasterDeleter>;

// A collider that only records whether it still lives, for ownership checks.
class RecordingCollider : public ICollisionObject {
public:
    explicit RecordingCollider(bool* destroyed) : destroyed(destroyed) {}
    ~RecordingCollider() override { *destroyed = true; }
    const SurfaceDef* getSurface(const glm::dvec3&) override { return nullptr; }
    uint32_t getCategoryBits() override { return 2; }
    uint32_t getCollideBits() override { return 0; }
    void enable() override {}
    void disable() override {}
    void setPosition(const glm::dvec3&) override {}
    void setRotation(const glm::quat&) override {}
    glm::dvec3 getPosition() override { return glm::dvec3(0.0); }
    glm::quat getRotation() override { return glm::quat(1, 0, 0, 0); }

private:
    bool* destroyed;
};

class TrackTest : public ::testing::Test {
protected:
    TrackTest() {
        content.set_name("Test Ring");
        content.set_folder_path("content/tracks/test_ring");
        track = std::make_unique<Track>(world.get(), content, containers);
    }

    IPhysicsCore& core() { return *world->getPhysicsCore(); }

    // A 2 x 1 x 2 m box whose top face is at y = 0 above (x, z); enabled at once.
    std::unique_ptr<CollisionBoxODE> makeBox(double x, double z, uint32_t category, float gripMod = 1.0f) {
        SurfaceDef surface;
        surface.gripMod = gripMod;
        surface.category = static_cast<int32_t>(category);
        auto box = core().createCollisionBox({2, 1, 2}, {1, 1, 1}, category, trackCollideBits, &surface, 0, true);
        box->setPosition({x, -0.5, z});
        return box;
    }

    ICollisionObject* hitBelow(double x, double z) {
        RayCastResult result;
        core().rayCastWithLength(result, {x, 10, z}, kDown, 20.0, 0, false);
        return result.hit ? result.object : nullptr;
    }

    // A straight ideal line along +z from z = 0 to z = 100.
    void loadStraightIdealLine() {
        track->createAISplineRecorder(1, 2, 3);
        auto line = std::make_shared<AISpline>();
        line->spline.setMode(InterpolatingSpline::Linear);
        for (int z = 0; z <= 100; z += 10) {
            line->spline.addPoint({0.0, 0.0, static_cast<double>(z)});
        }
        line->spline.recomputeLengths();
        track->getAISplineRecorder()->setIdealLine(line);
    }

    TrackContentData content;
    std::vector<std::string> containers{"scenes/a.scene", "scenes/b.scene"};
    std::unique_ptr<PhysicsEngine> world = std::make_unique<PhysicsEngine>(nullptr, true);
    std::unique_ptr<Track> track;  // goes before the world's core
};

TEST_F(TrackTest, CreationKeepsTheSceneRecordsAndStartsNeutral) {
    CapturedLog log;
    Track second(world.get(), content, containers);
    EXPECT_TRUE(log.contains("Creating physics track: Test Ring"));
    EXPECT_EQ(second.getContent().folder_path(), "content/tracks/test_ring");
    EXPECT_EQ(second.getContainers(), containers);
    EXPECT_EQ(second.getGripLevel(), 1.0f);
    EXPECT_EQ(second.getAISpline(), nullptr);
    EXPECT_EQ(second.getSplitIndex(0.5f), -1);
    EXPECT_EQ(second.getSurfaceFactor(), 0.0f);
    EXPECT_EQ(second.getSurfaceFactorAt(12.0), 0.0f);
    second.update(0.003f);  // no recorder: nothing to advance
}

TEST_F(TrackTest, TrackWithoutAWorldCastsNothingAndKeepsItsLineToItself) {
    track->registerCollider(makeBox(0, 0, 2), 1);
    Track detached(nullptr, content, containers);
    TrackRayHit hit;
    EXPECT_FALSE(detached.rayCast({0, 10, 0}, kDown, hit, 20.0));
    EXPECT_EQ(detached.createRayCaster(5.0), nullptr);
    // The caster it hands out is null; casting with it must find nothing rather than crash.
    hit.hit = true;
    EXPECT_FALSE(detached.rayCastWith({0, 10, 0}, kDown, hit, 0, detached.createRayCaster(5.0)));
    EXPECT_FALSE(hit.hit);
    detached.createAISplineRecorder(1, 2, 3);
    EXPECT_EQ(detached.getAISplineRecorder()->getWorld(), nullptr);
}

TEST_F(TrackTest, ReplacingAColliderDestroysTheOneItReplaces) {
    ICollisionObject* first = track->registerCollider(makeBox(0, 0, 2), 7);
    ASSERT_EQ(hitBelow(0, 0), first);

    auto replacement = makeBox(10, 0, 2);
    replacement->disable();
    ICollisionObject* second = track->registerCollider(std::move(replacement), 7);
    EXPECT_EQ(track->getCollider(7), second);
    EXPECT_EQ(track->getColliderCount(), 1u);
    EXPECT_EQ(hitBelow(0, 0), nullptr) << "the replaced box must leave the collision space";

    track->enableCollider(7);
    EXPECT_EQ(hitBelow(10, 0), second);

    track.reset();
    EXPECT_EQ(hitBelow(10, 0), nullptr) << "the track destroys the colliders it holds";
}

TEST_F(TrackTest, RegisteringTheSameColliderAgainKeepsIt) {
    bool destroyed = false;
    auto* collider = new RecordingCollider(&destroyed);
    track->registerCollider(std::unique_ptr<ICollisionObject>(collider), 3);
    EXPECT_EQ(track->registerCollider(std::unique_ptr<ICollisionObject>(collider), 3), collider);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(track->getCollider(3), collider);
    track.reset();
    EXPECT_TRUE(destroyed);
}

TEST_F(TrackTest, DisableTakesOutAllButRoadSurfacesAndIgnoresUnknownIds) {
    struct Case {
        uint32_t category;
        bool hitAfterDisable;
        const char* what;
    };
    const Case cases[] = {
        {1, true, "road surfaces stay"},
        {2, false, "walls go"},
        {16, false, "objects go"},
    };
    uint64_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double x = static_cast<double>(id) * 5.0;
        ICollisionObject* box = track->registerCollider(makeBox(x, 0, c.category), id);
        track->disableCollider(id);
        EXPECT_EQ(hitBelow(x, 0) == box, c.hitAfterDisable);
        track->enableCollider(id);
        EXPECT_EQ(hitBelow(x, 0), box);
        ++id;
    }
    track->enableCollider(999);
    track->disableCollider(999);
    EXPECT_EQ(track->getCollider(999), nullptr);
}

TEST_F(TrackTest, TimeLinesRecordSplitPositionsAlongTheIdealLine) {
    loadStraightIdealLine();
    track->addTimeLine({-5, 0, 9}, {5, 0, 11}, 0);    // midpoint at z = 10
    track->addTimeLine({-5, 0, 40}, {5, 0, 40}, 1);   // kinds 1 and 2 get no split position
    track->addTimeLine({-5, 7, 40}, {5, 7, 40}, 3);
    track->addTimeLine({-5, 0, 60}, {5, 0, 60}, 2);
    track->addTimeLine({-5, 0, 80}, {5, 0, 80}, 0);

    ASSERT_EQ(track->getTimeLines().size(), 5u);
    for (size_t i = 0; i < track->getTimeLines().size(); ++i) {
        EXPECT_EQ(track->getTimeLines()[i].getIndex(), static_cast<int32_t>(i));
    }
    EXPECT_TRUE(track->hasSpecialLine());
    const std::vector<float>& splits = track->getSplitPositions();
    ASSERT_EQ(splits.size(), 3u);
    EXPECT_NEAR(splits[0], 0.1f, 1e-4f);
    EXPECT_NEAR(splits[1], 0.4f, 1e-4f);
    EXPECT_NEAR(splits[2], 0.8f, 1e-4f);

    struct Case {
        float position;
        int32_t index;
        const char* what;
    };
    const Case cases[] = {
        {0.2f, 0, "between the first two"},
        {0.5f, 1, "between the last two"},
        {splits[1], 2, "on a split position: the last index"},
        {0.05f, 2, "before the first"},
        {0.9f, 2, "after the last"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(track->getSplitIndex(c.position), c.index);
    }
}

TEST_F(TrackTest, SingleSplitPositionYieldsZeroEverywhere) {
    loadStraightIdealLine();
    track->addTimeLine({-5, 0, 50}, {5, 0, 50}, 0);
    for (float position : {0.0f, 0.3f, 0.5f, 1.0f}) {
        EXPECT_EQ(track->getSplitIndex(position), 0);
    }
}

TEST_F(TrackTest, TimingLineThatNeedsTheIdealLineIsRefusedWithoutOne) {
    EXPECT_THROW(track->addTimeLine({-5, 0, 10}, {5, 0, 10}, 0), UnexpectedNullptrException);
    track->createAISplineRecorder(0, 0, 0);  // a recorder with no line loaded
    EXPECT_THROW(track->addTimeLine({-5, 0, 10}, {5, 0, 10}, 3), UnexpectedNullptrException);
    EXPECT_TRUE(track->getTimeLines().empty());
    EXPECT_TRUE(track->getSplitPositions().empty());

    track->addTimeLine({-5, 0, 10}, {5, 0, 10}, 2);  // needs no line
    EXPECT_EQ(track->getTimeLines().size(), 1u);
}

TEST_F(TrackTest, RecorderIsReplacedAndAdvancedOncePerUpdate) {
    track->createAISplineRecorder(4, 5, 6);
    AISplineRecorder* recorder = track->getAISplineRecorder();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->getWorld(), world.get());
    EXPECT_EQ(recorder->getTrack(), track.get());
    EXPECT_EQ(recorder->getThird(), 6);
    EXPECT_EQ(track->getAISpline(), nullptr) << "no ideal line loaded yet";

    auto line = std::make_shared<AISpline>();
    recorder->setIdealLine(line);
    EXPECT_EQ(track->getAISpline(), line.get());
    EXPECT_NE(recorder->getSpline(true), line.get());

    track->update(0.003f);
    track->update(0.003f);
    EXPECT_DOUBLE_EQ(recorder->getRecordedTime(), 2.0 * static_cast<double>(0.003f));

    track->createAISplineRecorder(7, 8, 9);
    EXPECT_EQ(track->getAISplineRecorder()->getFirst(), 7);
    EXPECT_EQ(track->getAISpline(), nullptr) << "the new recorder starts without a line";
}

TEST_F(TrackTest, PayloadOutsideTheLineIsReportedAndDefaulted) {
    AISpline line;
    line.payloads.push_back({{1, 0, 0}});
    EXPECT_EQ(line.payloadAtSplineIndex(0).forward, glm::vec3(1, 0, 0));
    CapturedLog log;
    EXPECT_EQ(line.payloadAtSplineIndex(1).forward, AISplinePayload{}.forward);
    EXPECT_EQ(line.payloadAtSplineIndex(-1).forward, AISplinePayload{}.forward);
    EXPECT_TRUE(log.contains("ERROR: AISpline::payloadAtSplineIndex tag (1) out of bounds, payloads: 1"));
}

TEST_F(TrackTest, RayCastReportsTheNearestColliderItsSurfaceAndTriangle) {
    // Two up-facing triangles covering x, z in [-10, 10] at y = 0: 0 where x + z < 0, 1 beyond.
    const glm::dvec3 vertices[4] = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, -10}, {10, 0, 10}};
    const int32_t indices[6] = {0, 1, 2, 1, 3, 2};
    SurfaceDef road;
    road.gripMod = 0.93f;
    road.category = 1;
    ICollisionObject* mesh = track->registerCollider(
        core().createCollisionMeshFromArrays(vertices, 4, indices, 6, {1, 1, 1}, 1, trackCollideBits, &road, 0,
                                             nullptr, 0, true),
        1);
    // Marbles over one corner: the track's own ray passes them.
    auto marbles = makeBox(-5, -5, 32);
    marbles->setPosition({-5, 2, -5});

    struct Case {
        glm::dvec3 origin;
        int32_t side;
    };
    for (const Case& c : {Case{{-5, 10, -5}, 0}, Case{{5, 10, 5}, 1}}) {
        TrackRayHit hit;
        ASSERT_TRUE(track->rayCast(c.origin, kDown, hit, 20.0));
        EXPECT_TRUE(hit.hit);
        EXPECT_EQ(hit.collider, mesh);
        EXPECT_EQ(hit.side, c.side);
        ASSERT_NE(hit.surface, nullptr);
        EXPECT_EQ(hit.surface->gripMod, 0.93f);
        RayCastResult direct;
        core().rayCastWithLength(direct, c.origin, kDown, 20.0, 32, false);
        EXPECT_EQ(hit.position, direct.position);
        EXPECT_EQ(hit.normal, direct.normal);
        EXPECT_NEAR(hit.position.y, 0.0, 1e-6);
        EXPECT_NEAR(hit.position.x, c.origin.x, 1e-6);
    }
}

TEST_F(TrackTest, RayThatMissesLeavesTheHitAsItWas) {
    track->registerCollider(makeBox(0, 0, 2), 1);
    TrackRayHit hit;
    hit.position = {1, 2, 3};
    hit.normal = {4, 5, 6};
    hit.side = 77;
    hit.hit = true;
    const SurfaceDef marker;
    hit.surface = &marker;

    struct Case {
        glm::dvec3 origin;
        double length;
        const char* what;
    };
    const Case cases[] = {
        {{30, 10, 0}, 20.0, "beside the box"},
        {{0, 10, 0}, 5.0, "too short to reach it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hit.hit = true;
        EXPECT_FALSE(track->rayCast(c.origin, kDown, hit, c.length));
        EXPECT_FALSE(hit.hit);
        EXPECT_EQ(hit.position, glm::dvec3(1, 2, 3));
        EXPECT_EQ(hit.normal, glm::dvec3(4, 5, 6));
        EXPECT_EQ(hit.side, 77);
        EXPECT_EQ(hit.surface, &marker);
        EXPECT_EQ(hit.collider, nullptr);
    }
}

TEST_F(TrackTest, RayCastWithUsesTheCallersRayAndIgnoresTheUnusedArgument) {
    ICollisionObject* wall = track->registerCollider(makeBox(0, 0, 2), 1);
    CasterPtr shortRay(track->createRayCaster(5.0));
    CasterPtr longRay(track->createRayCaster(20.0));
    ASSERT_NE(shortRay, nullptr);

    TrackRayHit first;
    TrackRayHit second;
    EXPECT_TRUE(track->rayCastWith({0, 10, 0}, kDown, first, 0, longRay.get()));
    EXPECT_TRUE(track->rayCastWith({0, 10, 0}, kDown, second, 12345, longRay.get()));
    EXPECT_EQ(first.collider, wall);
    EXPECT_EQ(first.position, second.position);
    EXPECT_EQ(first.normal, second.normal);
    EXPECT_EQ(first.side, second.side);

    TrackRayHit missed;
    EXPECT_FALSE(track->rayCastWith({0, 10, 0}, kDown, missed, 0, shortRay.get())) << "the caster's length applies";
}

TEST_F(TrackTest, AudioProbeMeetsWallsAndObjectsOnlyWithinFiveMetres) {
    struct Case {
        uint32_t category;
        double height;  // m above the box
        bool hit;
        const char* what;
    };
    const Case cases[] = {
        {1, 3.0, false, "road surfaces are passed"},
        {2, 3.0, true, "walls"},
        {16, 3.0, true, "objects"},
        {32, 3.0, false, "marbles"},
        {2, 6.0, false, "beyond its 5 m"},
    };
    AudioRayCast probe(&core());
    double x = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = makeBox(x, 0, c.category);
        RayCastResult result;
        EXPECT_EQ(probe.cast({static_cast<float>(x), static_cast<float>(c.height), 0.0f}, {0, -1, 0}, result), c.hit);
        EXPECT_EQ(result.hit, c.hit);
        if (c.hit) {
            EXPECT_EQ(result.object, box.get());
            EXPECT_NEAR(result.distance, c.height, 1e-5);
        }
        x += 10.0;
    }
}

TEST_F(TrackTest, AudioProbeWithoutACoreAnswersTheEmptyResult) {
    AudioRayCast probe(nullptr);
    RayCastResult result;
    result.hit = true;
    result.triangleIndex = 5;
    result.distance = 2.0;
    result.markerHit = true;
    result.position = {1, 1, 1};
    EXPECT_FALSE(probe.cast({0, 1, 0}, {0, -1, 0}, result));
    EXPECT_FALSE(result.hit);
    EXPECT_EQ(result.triangleIndex, -1);
    EXPECT_EQ(result.distance, -1.0);
    EXPECT_FALSE(result.markerHit);
    EXPECT_EQ(result.object, nullptr);
    EXPECT_EQ(result.position, glm::dvec3(0.0));
}

// The car audio casts from its own thread while the world steps and collides.
TEST_F(TrackTest, AudioProbeFromAnotherThreadWhileTheWorldSteps) {
    ICollisionObject* wall = track->registerCollider(makeBox(20, 0, 2), 1);
    track->registerCollider(makeBox(0, 0, 1), 2);  // ground under a falling body
    IRigidBody* body = core().createRigidBody();
    body->setMassBox(1.0, 1.0, 1.0, 1.0);
    body->setPosition({0, 2, 0});
    body->addCollisionBox({0, 0, 0}, {1, 1, 1}, 0.0f, 0x4, 0x1, 0, true);

    AudioRayCast probe(&core());
    constexpr int kCasts = 400;
    std::atomic<int> hits{0};
    std::atomic<bool> go{false};
    std::thread audio([&] {
        while (!go) {
            std::this_thread::yield();
        }
        for (int i = 0; i < kCasts; ++i) {
            RayCastResult result;
            if (probe.cast({20.0f + 0.001f * static_cast<float>(i % 100), 3.0f, 0.0f}, {0, -1, 0}, result) &&
                result.object == wall) {
                ++hits;
            }
        }
    });
    go = true;
    for (int i = 1; i <= 300; ++i) {
        world->step(0.003f, 3.0 * i, 3.0 * i);
    }
    audio.join();
    EXPECT_EQ(hits.load(), kCasts);
    EXPECT_LT(body->getPosition().y, 1.0) << "the body fell onto the ground meanwhile";
    body->release();
}

}  // namespace
}  // namespace qv::test
