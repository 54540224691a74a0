#include "PhysicsCoreFixture.h"

#include "qvPhysicsCoreODE/CollisionBoxODE.h"

#include <thread>
#include <vector>

namespace qv::test {
namespace {

using PhysicsCoreTest = PhysicsCoreTestBase;

TEST_F(PhysicsCoreTest, FreeFallFollowsTheExplicitStep) {
    BodyPtr body = makeBody({0.0, 100.0, 0.0});
    const double dt = 0.003;
    const double g = static_cast<double>(9.806f);

    // Velocity first, then position with the new velocity.
    double v = 0.0;
    double y = 100.0;
    for (int i = 0; i < 1000; ++i) {
        core->step(dt, false);
        v -= g * dt;
        y += v * dt;
    }

    EXPECT_FLOAT_EQ(static_cast<float>(body->getLinearVelocity().y), static_cast<float>(v));
    EXPECT_FLOAT_EQ(static_cast<float>(body->getPosition().y), static_cast<float>(y));
    // The other integrations land centimetres away, far beyond float precision.
    EXPECT_GT(std::abs(body->getPosition().y - (100.0 - 0.5 * g * 9.0)), 0.04);
    EXPECT_EQ(body->getLinearVelocity().x, 0.0);
    EXPECT_EQ(body->getLinearVelocity().z, 0.0);
}

TEST_F(PhysicsCoreTest, CollisionPassesFollowRequestsPendingAndSkips) {
    // Without a request no pass runs, yet every step adds a collision-time sample.
    core->step(0.003, false);
    EXPECT_EQ(core->getCollisionPassCount(), 0);
    EXPECT_EQ(core->getStats().collisionTime.count, 1);
    EXPECT_EQ(core->getStats().stepTime.count, 1);

    core->step(0.003, true);
    EXPECT_EQ(core->getCollisionPassCount(), 1);

    // A forced pass runs on the next step without a request, once.
    core->forceCollision();
    core->step(0.003, false);
    EXPECT_EQ(core->getCollisionPassCount(), 2);
    core->step(0.003, false);
    EXPECT_EQ(core->getCollisionPassCount(), 2);

    // Two skips eat the next two passes; the pending request outlives them.
    core->setCollisionSkip(2);
    core->forceCollision();
    core->step(0.003, false);
    core->step(0.003, true);
    EXPECT_EQ(core->getCollisionPassCount(), 2);
    core->step(0.003, false);
    EXPECT_EQ(core->getCollisionPassCount(), 3);
    core->step(0.003, false);
    EXPECT_EQ(core->getCollisionPassCount(), 3);
    EXPECT_EQ(core->getStats().collisionTime.count, 8);
}

TEST(PhysicsTimeStatTest, FirstSampleSetsBothBoundsThenTheyWiden) {
    PhysicsTimeStat stat;
    stat.add(2.0);
    EXPECT_EQ(stat.min, 2.0);
    EXPECT_EQ(stat.max, 2.0);
    stat.add(5.0);
    stat.add(1.0);
    EXPECT_EQ(stat.min, 1.0);
    EXPECT_EQ(stat.max, 5.0);
    EXPECT_EQ(stat.sum, 8.0);
    EXPECT_EQ(stat.count, 3);
}

TEST_F(PhysicsCoreTest, SpacesAreRootsAtIndexZeroAndSubspacesAreMadeOnce) {
    dSpaceID bodyRoot = core->getSpace(0);
    dSpaceID staticRoot = core->getQuadTreeSpace(0);
    EXPECT_NE(bodyRoot, staticRoot);
    EXPECT_EQ(dSpaceGetClass(bodyRoot), dSimpleSpaceClass);
    EXPECT_EQ(dSpaceGetClass(staticRoot), dQuadTreeSpaceClass);

    dSpaceID seven = core->getSpace(7);
    EXPECT_EQ(core->getSpace(7), seven);
    EXPECT_NE(seven, bodyRoot);
    EXPECT_EQ(dGeomGetSpace(reinterpret_cast<dGeomID>(seven)), bodyRoot);

    dSpaceID staticSeven = core->getQuadTreeSpace(7);
    EXPECT_EQ(core->getQuadTreeSpace(7), staticSeven);
    EXPECT_NE(staticSeven, seven);
    EXPECT_EQ(dSpaceGetClass(staticSeven), dQuadTreeSpaceClass);
    EXPECT_EQ(dGeomGetSpace(reinterpret_cast<dGeomID>(staticSeven)), staticRoot);
}

TEST_F(PhysicsCoreTest, MovedBodiesListsEachEnabledNotifyingBodyOnce) {
    BodyPtr moving = makeBody();
    BodyPtr sleeping = makeBody();
    BodyPtr silent = makeBody();
    moving->setMovedNotification(true);
    sleeping->setMovedNotification(true);
    sleeping->setEnabled(false);

    core->step(0.003, false);
    const std::vector<IRigidBody*> moved = core->getMovedBodies();
    EXPECT_EQ(std::count(moved.begin(), moved.end(), moving.get()), 1);
    EXPECT_EQ(std::count(moved.begin(), moved.end(), sleeping.get()), 0);
    EXPECT_EQ(std::count(moved.begin(), moved.end(), silent.get()), 0);

    // The list is renewed by every step, not appended to.
    moving->setMovedNotification(false);
    core->step(0.003, false);
    EXPECT_TRUE(core->getMovedBodies().empty());
}

TEST_F(PhysicsCoreTest, ThreadCheckAnswersForTheConstructingThreadOnly) {
    EXPECT_TRUE(core->isPhysicsThread());
    bool otherAnswer = true;
    std::thread other([&] { otherAnswer = core->isPhysicsThread(); });
    other.join();
    EXPECT_FALSE(otherAnswer);
}

TEST_F(PhysicsCoreTest, WorldParametersChangeOnlyWhenPositive) {
    const dReal erp = dWorldGetERP(core->getWorld());
    const dReal cfm = dWorldGetCFM(core->getWorld());
    EXPECT_EQ(erp, static_cast<double>(0.6f));
    EXPECT_EQ(cfm, static_cast<double>(1e-7f));

    core->setWorldErpCfm(0.0f, 1e-5f);
    EXPECT_EQ(dWorldGetERP(core->getWorld()), erp);
    EXPECT_EQ(dWorldGetCFM(core->getWorld()), static_cast<double>(1e-5f));
    core->setWorldErpCfm(0.2f, -1.0f);
    EXPECT_EQ(dWorldGetERP(core->getWorld()), static_cast<double>(0.2f));
    EXPECT_EQ(dWorldGetCFM(core->getWorld()), static_cast<double>(1e-5f));
}

TEST_F(PhysicsCoreTest, ColliderSpaceChangesFromManyThreadsAreSerialised) {
    // Debian's ODE does not protect its spaces: unguarded, these corrupt the space lists.
    constexpr int kThreads = 8;
    std::vector<std::unique_ptr<CollisionBoxODE>> boxes;
    for (int i = 0; i < kThreads; ++i) {
        boxes.push_back(core->createCollisionBox({1, 1, 1}, {1, 1, 1}, 0x1, 0, nullptr, 3, false));
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            core->initThread();
            for (int round = 0; round < 500; ++round) {
                boxes[i]->enable();
                boxes[i]->setPosition({i, round * 0.01, 0.0});
                boxes[i]->disable();
            }
            boxes[i]->enable();
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(geomCount(core->getQuadTreeSpace(3)), kThreads);
}

}  // namespace
}  // namespace qv::test
