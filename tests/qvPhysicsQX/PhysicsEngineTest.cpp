#include "support/CapturedLog.h"
#include "SpringBoxCar.h"
#include "qvCommon/JobQueue.h"
#include "qvPhysicsCoreODE/PhysicsCore.h"
#include "qvPhysicsQX/PhysicsEngine.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

DECLARE_bool(physics_no_collision_skip);

namespace qv::test {
namespace {

constexpr float kDt = 0.003f;  // s

class PhysicsEngineTest : public ::testing::Test {
protected:
    SpringBoxCar* addCar(uint32_t seed, const glm::dvec3& position = glm::dvec3(0.0, 1.0, 0.0)) {
        return addCarTo(*world, seed, position);
    }
    static SpringBoxCar* addCarTo(PhysicsEngine& target, uint32_t seed, const glm::dvec3& position) {
        auto car = std::make_unique<SpringBoxCar>(target.getPhysicsCore(), position, seed);
        return static_cast<SpringBoxCar*>(target.addCar(std::move(car)));
    }
    void stepWorld(int steps) { stepWorldOf(*world, steps); }
    static void stepWorldOf(PhysicsEngine& target, int steps) {
        for (int i = 0; i < steps; ++i) {
            const double time = static_cast<double>(target.getStepCounter() + 1) * 3.0;
            target.step(kDt, time, time);
        }
    }
    int collisionPasses() const { return dynamic_cast<PhysicsCore&>(*world->getPhysicsCore()).getCollisionPassCount(); }

    std::unique_ptr<PhysicsEngine> world = std::make_unique<PhysicsEngine>(nullptr, true);
};

TEST_F(PhysicsEngineTest, IntegratesEveryStepAndCollidesOnEveryThirdUnlessSkippingIsOff) {
    struct Case {
        bool noSkip;
        std::vector<int> passesAfterStep;  // after steps 1..9
    };
    const Case cases[] = {
        {false, {0, 0, 1, 1, 1, 2, 2, 2, 3}},  // counter values 3, 6, 9 ask for a pass
        {true, {1, 2, 3, 4, 5, 6, 7, 8, 9}},   // the flag asks on every step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noSkip);
        gflags::FlagSaver flags;
        FLAGS_physics_no_collision_skip = c.noSkip;
        world = std::make_unique<PhysicsEngine>(nullptr, true);
        for (size_t i = 0; i < c.passesAfterStep.size(); ++i) {
            stepWorld(1);
            EXPECT_EQ(collisionPasses(), c.passesAfterStep[i]) << "step " << i + 1;
            EXPECT_EQ(world->isCollideStep(), (i + 1) % 3 == 0);
            EXPECT_EQ(world->getLastCoreStats().stepTime.count, static_cast<int32_t>(i + 1));
        }
    }
}

TEST_F(PhysicsEngineTest, StepRunsCallbacksAndCarPhasesInOrder) {
    SpringBoxCar* car = addCar(1);
    std::vector<std::string> calls;
    world->addPreStepCallback(7, [&](float dt) {
        EXPECT_EQ(dt, kDt);
        calls.push_back("pre" + std::to_string(car->preStepCalls));
    });
    world->addPreStepCallback(8, [&](float) { calls.push_back("pre2"); });
    world->addPostStepCallback(7, [&](double simTime) {
        EXPECT_EQ(simTime, 42.0);
        calls.push_back("post" + std::to_string(car->postStepCalls));
    });

    world->step(kDt, 42.0, 40.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"pre0", "pre2", "post1"}));
    EXPECT_EQ(world->simTime, 42.0);
    EXPECT_EQ(world->getScheduledTimeMs(), 40.0);
    EXPECT_EQ(car->preStepBeginCalls, 1);
    EXPECT_EQ(car->stepCalls, 1);
    EXPECT_GE(world->getLastCarPhaseMs(), 0.0);

    world->removeCallbacks(7);
    calls.clear();
    world->step(kDt, 45.0, 45.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"pre2"}));
}

TEST_F(PhysicsEngineTest, QueuedContactActsForOneStepAndIsHandedOverOnce) {
    // High above the ground the springs are slack: without the contact the box falls freely.
    SpringBoxCar* held = addCar(1, glm::dvec3(0.0, 10.0, 0.0));
    SpringBoxCar* falling = addCar(2, glm::dvec3(20.0, 10.0, 0.0));
    const glm::dvec3 position = held->getBody()->getPosition();
    held->contacts.push_back({position, glm::dvec3(0.0, 1.0, 0.0), 0.05, held->getBody(), nullptr});

    stepWorld(1);
    EXPECT_TRUE(held->contacts.empty());
    EXPECT_GT(held->getBody()->getLinearVelocity().y, 0.0);
    EXPECT_LT(falling->getBody()->getLinearVelocity().y, 0.0);

    // Gone after its step: the box falls again.
    const double before = held->getBody()->getLinearVelocity().y;
    stepWorld(1);
    EXPECT_NEAR(held->getBody()->getLinearVelocity().y - before, -9.806 * kDt, 1e-4);
}

TEST_F(PhysicsEngineTest, SpringCarSettlesAtItsLoadedHeight) {
    SpringBoxCar* car = addCar(3, glm::dvec3(0.0, 1.3, 0.0));
    stepWorld(3000);
    const double compression = SpringBoxCar::kMass * 9.806 / (4.0 * SpringBoxCar::kStiffness);
    const double expected = SpringBoxCar::kGroundHeight + SpringBoxCar::kRestLength - compression + 0.6;
    EXPECT_NEAR(car->getBody()->getPosition().y, expected, 0.01);
    EXPECT_NEAR(car->getBody()->getLinearVelocity().y, 0.0, 0.02);
}

// The full state of every car after a fixed scenario, bit for bit.
std::vector<double> runScenario(const std::vector<uint64_t>* workers, int steps) {
    PhysicsEngine world(nullptr, true);
    if (workers != nullptr) {
        world.initThread(*workers);
    }
    std::vector<SpringBoxCar*> cars;
    for (uint32_t i = 0; i < 3; ++i) {
        auto car = std::make_unique<SpringBoxCar>(world.getPhysicsCore(), glm::dvec3(5.0 * i, 1.2, 0.0), 100 + i);
        cars.push_back(static_cast<SpringBoxCar*>(world.addCar(std::move(car))));
    }
    for (int i = 0; i < steps; ++i) {
        world.step(kDt, 3.0 * (i + 1), 3.0 * (i + 1));
    }
    std::vector<double> state;
    for (SpringBoxCar* car : cars) {
        for (const glm::dvec3& v : {car->getBody()->getPosition(), car->getBody()->getLinearVelocity(),
                                    car->getBody()->getAngularVelocity()}) {
            state.insert(state.end(), {v.x, v.y, v.z});
        }
    }
    return state;
}

bool bitIdentical(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(PhysicsEngineDeterminismTest, CarsAsParallelJobsMatchTheSequentialRunBitForBit) {
    constexpr int kSteps = 400;
    const std::vector<uint64_t> noWorkers;
    const std::vector<uint64_t> fourWorkers(4, ~0ull);

    const std::vector<double> inline_ = runScenario(nullptr, kSteps);  // no queue: one after another
    const std::vector<double> onPhysicsThread = runScenario(&noWorkers, kSteps);
    const std::vector<double> parallel = runScenario(&fourWorkers, kSteps);
    const std::vector<double> parallelAgain = runScenario(&fourWorkers, kSteps);

    EXPECT_TRUE(bitIdentical(inline_, onPhysicsThread));
    EXPECT_TRUE(bitIdentical(inline_, parallel));
    EXPECT_TRUE(bitIdentical(parallel, parallelAgain));
    // The random pushes moved the cars: the comparison is not of resting boxes.
    EXPECT_NE(inline_[0], 0.0);
    EXPECT_NE(inline_[2], 0.0);
}

TEST_F(PhysicsEngineTest, CarsWithDifferentSeedsTakeDifferentPaths) {
    SpringBoxCar* a = addCar(10);
    SpringBoxCar* b = addCar(11, glm::dvec3(0.0, 1.0, 0.0));
    stepWorld(200);
    EXPECT_NE(a->getBody()->getPosition().x, b->getBody()->getPosition().x);
}

TEST_F(PhysicsEngineTest, RemovedCarIsNoLongerStepped) {
    world->initThread({~0ull, ~0ull});
    SpringBoxCar* kept = addCar(1);
    SpringBoxCar* removed = addCar(2, glm::dvec3(5.0, 1.0, 0.0));
    SpringBoxCar* last = addCar(3, glm::dvec3(10.0, 1.0, 0.0));
    stepWorld(2);
    world->removeCar(removed);
    stepWorld(3);
    EXPECT_EQ(world->getCarCount(), 2u);
    EXPECT_EQ(kept->stepCalls, 5);
    EXPECT_EQ(last->stepCalls, 5);
    EXPECT_EQ(last->postStepCalls, 5);
}

TEST_F(PhysicsEngineTest, CollisionNotificationsReachTheCarWithItsBodyFirst) {
    SpringBoxCar* car = addCar(1);
    PhysicsCore& core = dynamic_cast<PhysicsCore&>(*world->getPhysicsCore());
    BodyHolder other{core.createRigidBody()};
    BodyHolder loose{core.createRigidBody()};

    CollisionContactInfo info;
    info.bodyA = other.body;
    info.bodyB = car->getBody();
    info.normal = glm::dvec3(0.0, 1.0, 0.0);
    world->onCollision(info);
    ASSERT_EQ(car->collisions.size(), 1u);
    EXPECT_EQ(car->collisions[0].bodyA, car->getBody());
    EXPECT_EQ(car->collisions[0].bodyB, other.body);
    EXPECT_EQ(car->collisions[0].normal, info.normal);  // not flipped
    EXPECT_EQ(car->getBody()->collisionMarker, 1.0f);
    EXPECT_EQ(other.body->collisionMarker, 1.0f);

    // Two bodies of no car: no handler, both still marked.
    CollisionContactInfo neither;
    neither.bodyA = loose.body;
    neither.bodyB = other.body;
    other.body->collisionMarker = 0.0f;
    world->onCollision(neither);
    EXPECT_EQ(car->collisions.size(), 1u);
    EXPECT_EQ(loose.body->collisionMarker, 1.0f);
    EXPECT_EQ(other.body->collisionMarker, 1.0f);

    // Against static geometry: handled, nothing marked.
    CollisionContactInfo ground;
    ground.bodyB = car->getBody();
    car->getBody()->collisionMarker = 0.0f;
    world->onCollision(ground);
    ASSERT_EQ(car->collisions.size(), 2u);
    EXPECT_EQ(car->collisions[1].bodyA, car->getBody());
    EXPECT_EQ(car->getBody()->collisionMarker, 0.0f);

    OverlapInfo overlap;
    overlap.bodyB = car->getBody();
    world->onOverlap(overlap);
    ASSERT_EQ(car->overlaps.size(), 1u);
    EXPECT_EQ(car->overlaps[0].bodyA, car->getBody());
}

TEST(PhysicsEngineLifecycleTest, LogsItsStartAndEnd) {
    CapturedLog log;
    {
        PhysicsEngine world(nullptr, true);
        EXPECT_TRUE(log.contains("LOGICAL CPU DETECTED: " + std::to_string(std::max(1u, std::thread::hardware_concurrency()))));
        EXPECT_TRUE(log.contains("******** Ostrel Trevassi Physics Engine ********"));
        EXPECT_EQ(world.getPredictionLoad(), 0.0f);
    }
    EXPECT_TRUE(log.contains("Destroying PhysicsEngine"));
}

// Replays the controller's calling order: constructed here, set up and stepped on its own
// "Physics" thread with car creation posted between steps, destroyed here after the join.
TEST(PhysicsEngineLifecycleTest, RunsOnItsOwnThreadInTheControllersOrder) {
    CapturedLog log;
    auto world = std::make_unique<PhysicsEngine>(nullptr, true);
    std::vector<SpringBoxCar*> cars;
    JobQueue* firstQueue = nullptr;
    std::thread physics([&] {
        world->initThread({~0ull, ~0ull});
        firstQueue = world->getJobQueue();
        world->initThread({~0ull, ~0ull});  // a second set-up replaces the queue
        world->getPhysicsCore()->initThread();
        for (int i = 0; i < 30; ++i) {
            if (i % 10 == 0) {  // posted task: create a car
                auto car = std::make_unique<SpringBoxCar>(world->getPhysicsCore(), glm::dvec3(4.0 * i, 1.2, 0.0), i);
                cars.push_back(static_cast<SpringBoxCar*>(world->addCar(std::move(car))));
            }
            world->step(kDt, 3.0 * (i + 1), 3.0 * (i + 1));
        }
    });
    physics.join();

    EXPECT_NE(world->getJobQueue(), firstQueue);
    EXPECT_EQ(world->getJobQueue()->name(), "Physics");
    EXPECT_EQ(world->getJobCounter()->load(), 0);
    EXPECT_EQ(world->getStepCounter(), 30u);
    ASSERT_EQ(cars.size(), 3u);
    EXPECT_EQ(cars[0]->stepCalls, 30);
    EXPECT_EQ(cars[2]->stepCalls, 10);
    EXPECT_TRUE(log.contains("Initializing main physics thread for fibers"));
    EXPECT_TRUE(log.contains("Initializing physicsJobQueue"));
    world.reset();
}

}  // namespace
}  // namespace qv::test
