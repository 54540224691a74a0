#include "support/CapturedLog.h"
#include "SpringBoxCar.h"
#include "qvCommon/JobQueue.h"
#include "qvPhysicsCoreODE/IJoint.h"
#include "qvPhysicsCoreODE/PhysicsCore.h"
#include "qvPhysicsQX/DynamicTrack.h"
#include "qvPhysicsQX/PhysicsEngine.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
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
    void addGround(const MeshGroundShape& shape, uint32_t categoryBits = 0x001) {
        ground = makeMeshGround(*world->getPhysicsCore(), shape, categoryBits);
    }

    std::unique_ptr<PhysicsEngine> world = std::make_unique<PhysicsEngine>(nullptr, true);
    std::unique_ptr<CollisionMeshODE> ground;  // goes before the world's core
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

TEST_F(PhysicsEngineTest, ScriptedContactIsHandedOverInTheNextStepAndActsForOneStep) {
    // High above the ground the rays find nothing: without the contact the box falls freely.
    SpringBoxCar* held = addCar(1, glm::dvec3(0.0, 10.0, 0.0));
    SpringBoxCar* falling = addCar(2, glm::dvec3(20.0, 10.0, 0.0));
    held->scriptContact(2, {glm::dvec3(0.0, 10.0, 0.0), glm::dvec3(0.0, 1.0, 0.0), 0.05, held->getBody(), nullptr});

    stepWorld(2);  // queued in the second step's job, not yet handed over
    EXPECT_EQ(held->contacts.size(), 1u);
    EXPECT_LT(held->getBody()->getLinearVelocity().y, 0.0);

    stepWorld(1);
    EXPECT_TRUE(held->contacts.empty());
    EXPECT_GT(held->getBody()->getLinearVelocity().y, 0.0);
    EXPECT_LT(falling->getBody()->getLinearVelocity().y, 0.0);

    // Gone after its step: the box falls again.
    const double before = held->getBody()->getLinearVelocity().y;
    stepWorld(1);
    EXPECT_NEAR(held->getBody()->getLinearVelocity().y - before, -9.806 * kDt, 1e-4);
}

TEST_F(PhysicsEngineTest, ScriptedCollisionEventsReachTheWorldsListenersOnceWithin100Ms) {
    world->initThread({~0ull, ~0ull});  // cars stepped as jobs
    SpringBoxCar* a = addCar(1);
    SpringBoxCar* b = addCar(2, glm::dvec3(5.0, 1.0, 0.0));
    std::vector<CarCollisionListenerEvent> heard;
    world->addCollisionListener(9, [&](const CarCollisionListenerEvent& event) { heard.push_back(event); });

    const auto event = [](const IRigidBody* other, double impactSpeed, int32_t colliderGroup) {
        OnCollisionEvent e;
        e.otherBody = other;
        e.impactSpeed = impactSpeed;
        e.colliderGroup = colliderGroup;
        return e;
    };
    a->scriptEvent(1, event(b->getBody(), 20.0, 4));
    a->scriptEvent(2, event(b->getBody(), 25.0, 4));  // 99 ms on: merged
    b->scriptEvent(2, event(nullptr, 5.0, 2));          // a wall
    a->scriptEvent(3, event(b->getBody(), 30.0, 4));  // 100 ms on
    for (const double time : {1000.0, 1099.0, 1100.0}) {
        world->step(kDt, time, time);
    }

    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].carId, a->carId);
    EXPECT_TRUE(heard[0].hasOtherCar);
    EXPECT_EQ(heard[0].otherCarId, b->carId);
    EXPECT_EQ(heard[0].impactSpeed, 20.0);
    EXPECT_EQ(heard[1].carId, b->carId);
    EXPECT_FALSE(heard[1].hasOtherCar);
    EXPECT_EQ(heard[1].colliderGroup, 2);
    EXPECT_EQ(heard[2].carId, a->carId);
    EXPECT_EQ(heard[2].impactSpeed, 30.0);
}

TEST_F(PhysicsEngineTest, FixedWheelSamplesLayRubberOnlyWhenTheWheelsSlip) {
    // A 2048 m grid round the origin of 8 m tiles; the car stands on the tile from (0, 0) to (8, 8).
    constexpr int32_t kTile = 128 + 256 * 128;
    struct Case {
        float slip;
        bool laysRubber;
    };
    const Case cases[] = {
        {0.3f, true},   // wheels spinning on the spot
        {0.0f, false},  // same speed, no slip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slip);
        ground.reset();
        world = std::make_unique<PhysicsEngine>(nullptr, true);
        addGround({.cells = 4, .size = 40.0});
        TrackData data;
        data.mutable_dynamictrack()->set_track_extension_m(2048.0f);
        world->dynamicTrack = std::make_unique<DynamicTrack>(data, 1, 0.003);
        world->dynamicTrack->setSimulateWater(false);
        world->dynamicTrack->ensureTile(kTile);
        auto owned = std::make_unique<SpringBoxCar>(world->getPhysicsCore(), glm::dvec3(4.0, 1.1, 4.0), 5, world.get());
        owned->fixedWheelSpeed = {40.0f, 40.0f, 40.0f, 40.0f};
        owned->fixedWheelSlip = {c.slip, c.slip, c.slip, c.slip};
        SpringBoxCar* car = static_cast<SpringBoxCar*>(world->addCar(std::move(owned)));

        stepWorld(100);
        float rubber = 0.0f;
        for (const DynamicTrackPatch& patch : world->dynamicTrack->writeTable().tiles[kTile]) {
            rubber += patch.rubber;
        }
        EXPECT_EQ(rubber > 0.0f, c.laysRubber);
        EXPECT_TRUE(car->pendingDeposits.empty());  // all laid by the world
        EXPECT_TRUE(car->wheelTraces[0].valid);
    }
}

TEST_F(PhysicsEngineTest, SpringRaysHoldTheCarOnlyOnGroundTheyCollideWith) {
    struct Case {
        uint32_t groundCategory;
        bool held;
    };
    const Case cases[] = {
        {0x001, true},   // road surface
        {0x020, true},   // marbles: the tyres' rays see them too
        {0x002, false},  // a wall lying flat: the rays pass, no hit, no force
    };
    constexpr double kGroundHeight = 2.0;  // m
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groundCategory);
        ground.reset();
        world = std::make_unique<PhysicsEngine>(nullptr, true);
        addGround({.cells = 4, .size = 40.0, .height = kGroundHeight}, c.groundCategory);
        SpringBoxCar* car = addCar(3, glm::dvec3(0.0, kGroundHeight + 1.3, 0.0));
        stepWorld(3000);  // 9 s

        const glm::dvec3 position = car->getBody()->getPosition();
        const glm::dvec3 velocity = car->getBody()->getLinearVelocity();
        if (!c.held) {
            EXPECT_LT(position.y, kGroundHeight - 100.0);
            EXPECT_LT(velocity.y, -80.0);
            for (int i = 0; i < SpringBoxCar::kCorners; ++i) {
                EXPECT_FALSE(car->groundHits[i].hit);
                EXPECT_EQ(car->springForces[i], 0.0);
            }
            continue;
        }
        const double compression = SpringBoxCar::kMass * 9.806 / (4.0 * SpringBoxCar::kStiffness);
        EXPECT_NEAR(position.y, kGroundHeight + SpringBoxCar::kRestLength - compression + 0.6, 0.01);
        EXPECT_NEAR(velocity.y, 0.0, 0.02);
        double total = 0.0;
        for (int i = 0; i < SpringBoxCar::kCorners; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(car->groundHits[i].hit);
            EXPECT_EQ(car->groundHits[i].object, ground.get());
            EXPECT_NEAR(car->groundHits[i].distance, SpringBoxCar::kRestLength - compression, 0.01);
            total += car->springForces[i];
        }
        EXPECT_NEAR(total, SpringBoxCar::kMass * 9.806, 0.02 * SpringBoxCar::kMass * 9.806);
        // The ground's drag keeps the random pushes from carrying the car away.
        EXPECT_LT(glm::length(glm::dvec2(position.x, position.z)), 2.0);
    }
}

// The full state of every car and trailer after a fixed scenario on a wavy mesh ground, bit
// for bit.
struct ScenarioResult {
    std::vector<double> state;
    bool allHeld = true;  // every spring ray found the ground in the last step
    int carContacts = 0;  // contacts between two cars' boxes, as the cars were told of them
    bool trailersOnGround = true;  // every trailer's box rests on the ground in the end
};

// Three cars side by side whose boxes overlap a little, so they push each other about, each
// towing a trailer on a ball joint whose box slides on the ground: contacts and joints in one
// island, where the solver's order of rows shows in the result.
ScenarioResult runScenario(const std::vector<uint64_t>* workers, int steps) {
    constexpr uint32_t kCarBox = 0x004;
    constexpr double kSpacing = 1.75;  // m between car centres; the boxes are 1.8 m wide
    PhysicsEngine world(nullptr, true);
    if (workers != nullptr) {
        world.initThread(*workers);
    }
    IPhysicsCore& core = *world.getPhysicsCore();
    const MeshGroundShape shape{.cells = 16, .size = 80.0, .height = 0.0, .relief = 0.3};
    auto ground = makeMeshGround(core, shape, 0x001, kCarBox);
    std::vector<SpringBoxCar*> cars;
    std::vector<Released<IRigidBody>> trailers;
    std::vector<Released<IJoint>> towBars;  // released before the trailers
    for (uint32_t i = 0; i < 3; ++i) {
        const double x = kSpacing * i;
        const double y = shape.heightAt(x, 0.0) + 1.2;
        auto car = std::make_unique<SpringBoxCar>(&core, glm::dvec3(x, y, 0.0), 100 + i);
        car->getBody()->addCollisionBox(glm::vec3(0.0f), glm::vec3(1.8f, 1.2f, 4.2f), 0.0f, kCarBox,
                                        0x001 | kCarBox, 0, true);
        cars.push_back(static_cast<SpringBoxCar*>(world.addCar(std::move(car))));

        const double trailerZ = -3.6;
        auto& trailer = trailers.emplace_back(core.createRigidBody());
        trailer->setMassBox(300.0, 1.6, 0.8, 2.0);
        trailer->setPosition(glm::dvec3(x, shape.heightAt(x, trailerZ) + 0.42, trailerZ));
        // It meets the ground only, not the car that tows it.
        trailer->addCollisionBox(glm::vec3(0.0f), glm::vec3(1.6f, 0.8f, 2.0f), 0.0f, kCarBox, 0x001, 0, true);
        towBars.emplace_back(
            core.createBallJoint(cars.back()->getBody(), trailer.get(), glm::dvec3(x, y - 0.75, -2.35)));
    }
    for (int i = 0; i < steps; ++i) {
        world.step(kDt, 3.0 * (i + 1), 3.0 * (i + 1));
    }
    ScenarioResult result;
    const auto addState = [&](IRigidBody* body) {
        for (const glm::dvec3& v : {body->getPosition(), body->getLinearVelocity(), body->getAngularVelocity()}) {
            result.state.insert(result.state.end(), {v.x, v.y, v.z});
        }
    };
    for (SpringBoxCar* car : cars) {
        addState(car->getBody());
        result.state.insert(result.state.end(), car->springForces.begin(), car->springForces.end());
        for (const RayCastResult& hit : car->groundHits) {
            result.allHeld = result.allHeld && hit.hit;
        }
        for (const CollisionContactInfo& contact : car->collisions) {
            for (SpringBoxCar* other : cars) {
                result.carContacts += other != car && contact.bodyB == other->getBody() ? 1 : 0;
            }
        }
    }
    for (const auto& trailer : trailers) {
        addState(trailer.get());
        const glm::dvec3 at = trailer->getPosition();
        result.trailersOnGround = result.trailersOnGround && std::abs(at.y - shape.heightAt(at.x, at.z) - 0.4) < 0.05;
    }
    return result;
}

bool bitIdentical(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The solver shuffles its rows with a random stream ODE keeps for the whole process: a run
// must not depend on the runs before it, on the worker count, or on a world stepped beside it.
TEST(PhysicsEngineDeterminismTest, RunsInOneProcessMatchBitForBitWhateverRanBeforeOrBeside) {
    constexpr int kSteps = 400;
    const std::vector<uint64_t> noWorkers;
    const std::vector<uint64_t> fourWorkers(4, ~0ull);

    const ScenarioResult first = runScenario(nullptr, kSteps);  // no queue: cars one after another
    struct Case {
        const char* what;
        std::function<std::vector<ScenarioResult>()> run;
    };
    const Case cases[] = {
        {"the same run again", [&] { return std::vector{runScenario(nullptr, kSteps)}; }},
        {"cars as jobs on the physics thread", [&] { return std::vector{runScenario(&noWorkers, kSteps)}; }},
        {"cars as parallel jobs", [&] { return std::vector{runScenario(&fourWorkers, kSteps)}; }},
        {"cars as parallel jobs again", [&] { return std::vector{runScenario(&fourWorkers, kSteps)}; }},
        {"two worlds stepped at once on two threads",
         [&] {
             std::vector<ScenarioResult> results(2);
             std::thread other([&] { results[1] = runScenario(&fourWorkers, kSteps); });
             results[0] = runScenario(nullptr, kSteps);
             other.join();
             return results;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const ScenarioResult& result : c.run()) {
            EXPECT_TRUE(bitIdentical(first.state, result.state));
        }
    }
    // Something to be non-deterministic about: the cars stood on their rays, the random pushes
    // moved them, their boxes met, and the trailers slid on the ground.
    EXPECT_TRUE(first.allHeld);
    EXPECT_TRUE(first.trailersOnGround);
    EXPECT_NE(first.state[0], 0.0);
    EXPECT_NE(first.state[2], 0.0);
    EXPECT_GT(first.carContacts, 0);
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
    Released<IRigidBody> other{core.createRigidBody()};
    Released<IRigidBody> loose{core.createRigidBody()};

    CollisionContactInfo info;
    info.bodyA = other.get();
    info.bodyB = car->getBody();
    info.normal = glm::dvec3(0.0, 1.0, 0.0);
    world->onCollision(info);
    ASSERT_EQ(car->collisions.size(), 1u);
    EXPECT_EQ(car->collisions[0].bodyA, car->getBody());
    EXPECT_EQ(car->collisions[0].bodyB, other.get());
    EXPECT_EQ(car->collisions[0].normal, info.normal);  // not flipped
    EXPECT_EQ(car->getBody()->collisionMarker, 1.0f);
    EXPECT_EQ(other->collisionMarker, 1.0f);

    // Two bodies of no car: no handler, both still marked.
    CollisionContactInfo neither;
    neither.bodyA = loose.get();
    neither.bodyB = other.get();
    other->collisionMarker = 0.0f;
    world->onCollision(neither);
    EXPECT_EQ(car->collisions.size(), 1u);
    EXPECT_EQ(loose->collisionMarker, 1.0f);
    EXPECT_EQ(other->collisionMarker, 1.0f);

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
