// Cars, track and collisions of the physics world: collision events and their records, car
// states and behaviours, the prediction's awareness data, the cars' dynamic-track marks and
// the track load.
#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsQX/PhysicsEngine.h"
#include "qvPhysicsQX/Track.h"
#include "qvPhysicsQX/ai/AISplineRecorder.h"
#include "qvPhysicsQX/ai/CarAwarenessPredictionManager.h"

#include "LogicScene.pb.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>

#include <cstring>

DECLARE_bool(override_car_stance);

namespace qv::test {
namespace {

constexpr float kDt = 0.003f;  // s

// The least car the world can hold: a free body that lays its wheel marks in its step.
class MarkingCar : public IPhysicsCar {
public:
    MarkingCar(PhysicsEngine& world, const Guid& id, const glm::dvec3& position) : world(world) {
        carId = id;
        body = world.getPhysicsCore()->createRigidBody();
        body->setMassBox(1000.0, 1.8, 1.2, 4.2);
        body->setPosition(position);
    }
    ~MarkingCar() override { body->release(); }
    MarkingCar(const MarkingCar&) = delete;
    MarkingCar& operator=(const MarkingCar&) = delete;

    void preStepBegin() override {}
    void preStep(float) override {}
    void step(double) override {
        world.getPhysicsCore()->initThread();
        world.sampleDynamicTrack(this);
    }
    void postStep(float) override {}
    void onCollision(const CollisionContactInfo&) override {}
    void onOverlap(const OverlapInfo&) override {}
    std::vector<QueuedContact>& queuedContacts() override { return contacts; }
    IRigidBody* getBody() override { return body; }

    // Raises a collision event the way the car's collision handler does.
    void raise(OnCollisionEvent event) {
        event.carId = carId;
        getCollisionHandlers().deliver(event);
    }

private:
    PhysicsEngine& world;
    IRigidBody* body = nullptr;
    std::vector<QueuedContact> contacts;
};

OnCollisionEvent hitting(const IRigidBody* otherBody, int32_t colliderGroup, double impactSpeed = 10.0) {
    OnCollisionEvent event;
    event.otherBody = otherBody;
    event.colliderGroup = colliderGroup;
    event.impactSpeed = impactSpeed;
    return event;
}

const Guid kIdA{1, 1};
const Guid kIdB{2, 2};
const Guid kIdC{3, 3};

class PhysicsEngineCarsTest : public ::testing::Test {
public:
    MarkingCar* addCar(const Guid& id, const glm::dvec3& position = glm::dvec3(0.0, 1.0, 0.0)) {
        return addCarTo(*world, id, position);
    }
    static MarkingCar* addCarTo(PhysicsEngine& target, const Guid& id, const glm::dvec3& position) {
        return static_cast<MarkingCar*>(target.addCar(std::make_unique<MarkingCar>(target, id, position)));
    }
protected:
    void listen() {
        world->addCollisionListener(9, [this](const CarCollisionListenerEvent& event) { heard.push_back(event); });
    }

    std::unique_ptr<PhysicsEngine> world = std::make_unique<PhysicsEngine>(nullptr, true);
    std::vector<CarCollisionListenerEvent> heard;
};

TEST_F(PhysicsEngineCarsTest, LikeCollisionEventsWithin100MsMerge) {
    // Each row raises a first event at 1000 ms and a second one later; the first is always
    // passed on.
    struct Case {
        const char* what;
        double laterMs;
        int32_t secondGroup;
        bool secondHitsCarC;  // the first hits car B
        bool secondFromCarC;  // the first is raised by car A
        bool secondPassed;
    };
    const Case cases[] = {
        {"99 ms later: merged", 99.0, 2, false, false, false},
        {"100 ms later: passed again", 100.0, 2, false, false, true},
        {"another collider group", 10.0, 16, false, false, true},
        {"another other car", 10.0, 2, true, false, true},
        {"raised by another car", 10.0, 2, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world = std::make_unique<PhysicsEngine>(nullptr, true);
        heard.clear();
        listen();
        MarkingCar* a = addCar(kIdA);
        MarkingCar* b = addCar(kIdB);
        MarkingCar* carC = addCar(kIdC);

        world->simTime = 1000.0;
        a->raise(hitting(b->getBody(), 2, 20.0));
        world->simTime = 1000.0 + c.laterMs;
        MarkingCar* raiser = c.secondFromCarC ? carC : a;
        IRigidBody* hit = c.secondHitsCarC ? carC->getBody() : b->getBody();
        raiser->raise(hitting(hit, c.secondGroup, 30.0));

        ASSERT_EQ(heard.size(), c.secondPassed ? 2u : 1u);
        EXPECT_EQ(world->getCollisionRecords().size(), heard.size());
        EXPECT_EQ(heard[0].carId, kIdA);
        EXPECT_TRUE(heard[0].hasOtherCar);
        EXPECT_EQ(heard[0].otherCarId, kIdB);
        EXPECT_EQ(heard[0].impactSpeed, 20.0);
    }
}

TEST_F(PhysicsEngineCarsTest, EventWithoutAnOtherCarIsPassedOnAndKeptApartFromOneWithACar) {
    listen();
    MarkingCar* a = addCar(kIdA);
    MarkingCar* b = addCar(kIdB);
    IRigidBody* loose = world->getPhysicsCore()->createRigidBody();

    world->simTime = 500.0;
    a->raise(hitting(nullptr, 2));      // a wall: static, no body
    a->raise(hitting(b->getBody(), 2));  // a car: recorded apart
    a->raise(hitting(loose, 2));         // a body of no car: like the wall
    loose->release();

    ASSERT_EQ(heard.size(), 2u);
    EXPECT_FALSE(heard[0].hasOtherCar);
    EXPECT_EQ(heard[0].otherCarId, Guid{});
    EXPECT_TRUE(heard[1].hasOtherCar);
    EXPECT_EQ(heard[1].otherCarId, kIdB);

    // Removed listeners hear nothing more.
    world->removeCallbacks(9);
    world->simTime = 1000.0;
    a->raise(hitting(nullptr, 2));
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(world->getCollisionRecords().size(), 3u);
}

TEST_F(PhysicsEngineCarsTest, StepDropsCollisionRecordsOlderThan2000Ms) {
    MarkingCar* a = addCar(kIdA);
    world->simTime = 1000.0;
    a->raise(hitting(nullptr, 2));
    world->simTime = 1500.0;
    a->raise(hitting(nullptr, 16));

    world->step(kDt, 3000.0, 3000.0);  // exactly 2000 ms old: kept
    ASSERT_EQ(world->getCollisionRecords().size(), 2u);
    world->step(kDt, 3000.5, 3000.5);
    ASSERT_EQ(world->getCollisionRecords().size(), 1u);
    EXPECT_EQ(world->getCollisionRecords()[0].colliderGroup, 16);
}

TEST_F(PhysicsEngineCarsTest, CarStatesFollowTheCarOrder) {
    addCar(kIdB, glm::dvec3(5.0, 1.0, 0.0));
    addCar(kIdA, glm::dvec3(-5.0, 2.0, 0.0));
    std::vector<CarPhysicsState> states(5);  // a longer list is cut to the cars
    world->getCarStates(states);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].carId, kIdB);
    EXPECT_EQ(states[0].position, Vector3(5.0f, 1.0f, 0.0f));
    EXPECT_EQ(states[1].carId, kIdA);
    EXPECT_EQ(states[1].worldMatrix[3], glm::vec4(-5.0f, 2.0f, 0.0f, 1.0f));
    EXPECT_TRUE(states[1].valid);
}

CarBehaviourEntry behaviourFor(const Guid& id, CarStance stance) {
    CarBehaviourEntry entry;
    entry.carId = id;
    entry.stance = stance;
    entry.location.set_type(CarLocation_Type_Pitlane);
    entry.target.set_type(CarLocationTarget_Type_Pitbox);
    entry.target.set_duration_seconds(15);
    entry.engagements.resize(2);
    entry.engagements[1].set_stance(ENGAGEMENT_RACE_HARD);
    return entry;
}

TEST_F(PhysicsEngineCarsTest, BehavioursReachTheCarsTheyName) {
    struct Case {
        const char* what;
        CarStance carStance;    // before
        CarStance entryStance;
        bool override;
        CarStance expected;     // after
        bool logged;
    };
    const Case cases[] = {
        {"new stance: copied and logged", CarStance_RaceFormation, CarStance_RacePace, false, CarStance_RacePace, true},
        {"same stance: copied, nothing logged", CarStance_RacePace, CarStance_RacePace, false, CarStance_RacePace,
         false},
        {"overridden: ends full send", CarStance_StopWait, CarStance_RaceFormation, true, CarStance_RaceFullSend,
         true},
    };
    auto& aiLog = getCategoryLogger(LogCategory::ai);
    const auto savedLevel = aiLog->level();
    aiLog->set_level(spdlog::level::debug);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gflags::FlagSaver flags;
        FLAGS_override_car_stance = c.override;
        world = std::make_unique<PhysicsEngine>(nullptr, true);
        MarkingCar* a = addCar(kIdA);
        MarkingCar* b = addCar(kIdB);
        a->behaviour.stance = c.carStance;
        b->behaviour.stance = CarStance_Pitlane;
        CapturedLog log;

        // The second entry for A is never read; C names no car.
        world->applyCarBehaviours({behaviourFor(kIdC, CarStance_StopWait), behaviourFor(kIdA, c.entryStance),
                                   behaviourFor(kIdA, CarStance_ErrorNoStance)});

        EXPECT_EQ(a->behaviour.stance, c.expected);
        EXPECT_EQ(a->behaviour.carId, kIdA);
        EXPECT_EQ(a->behaviour.location.type(), CarLocation_Type_Pitlane);
        EXPECT_EQ(a->behaviour.target.duration_seconds(), 15);
        ASSERT_EQ(a->behaviour.engagements.size(), 2u);
        EXPECT_EQ(a->behaviour.engagements[1].stance(), ENGAGEMENT_RACE_HARD);
        // A car without an entry keeps its behaviour, flag or not.
        EXPECT_EQ(b->behaviour.stance, CarStance_Pitlane);
        EXPECT_TRUE(b->behaviour.engagements.empty());

        const auto lines = log.messagesOf("ai");
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].first, spdlog::level::debug);
            EXPECT_EQ(lines[0].second, "Car " + kIdA.toString() + " stance " + CarStance_Name(c.carStance) + " -> " +
                                           CarStance_Name(c.entryStance));
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
    aiLog->set_level(savedLevel);
}

TEST_F(PhysicsEngineCarsTest, StartDelayIsPastOnlyBeyondDelayAndMargin) {
    world->timingRecord.startDelayMs = 3000.0;
    struct Case {
        double simTime;
        double margin;
        bool past;
    };
    const Case cases[] = {
        {3000.0, 0.0, false},  // at the limit: not yet
        {3000.001, 0.0, true},
        {3300.0, 300.0, false},
        {3300.5, 300.0, true},
    };
    for (const Case& c : cases) {
        world->simTime = c.simTime;
        EXPECT_EQ(world->isPastStartDelay(c.margin), c.past) << c.simTime << " margin " << c.margin;
    }
}

TEST(PhysicsEnginePredictionTest, CarsAwarenessIsRegisteredAndOutlivesTheCar) {
    PhysicsEngine world(nullptr, false);
    CarAwarenessPredictionManager* prediction = world.getPredictionManager();
    ASSERT_NE(prediction, nullptr);
    auto car = std::make_unique<MarkingCar>(world, kIdA, glm::dvec3(0.0, 1.0, 0.0));
    CarAwarenessData* awareness = car->awareness.get();
    IPhysicsCar* added = world.addCar(std::move(car));

    EXPECT_EQ(world.getCarAwareness(kIdA), awareness);
    EXPECT_EQ(awareness->carId, kIdA);
    EXPECT_EQ(world.getCarAwareness(kIdB), nullptr);
    EXPECT_EQ(prediction->getCarCount(), 1u);

    // The prediction runs in every step.
    world.step(kDt, 100.0, 100.0);
    world.step(kDt, 103.0, 103.0);
    EXPECT_EQ(awareness->lastUpdateMs, 103.0);
    EXPECT_GE(world.getPredictionLoad(), 0.0f);

    auto first = std::make_shared<AISpline>();
    auto second = std::make_shared<AISpline>();
    world.setPredictionSplines(first, second);
    EXPECT_EQ(prediction->getFirstSpline(), first);
    EXPECT_EQ(prediction->getSecondSpline(), second);

    world.removeCar(added);
    EXPECT_EQ(prediction->getCarCount(), 0u);
    EXPECT_NE(world.getCarAwareness(kIdA), nullptr);  // the map keeps it
}

TEST(PhysicsEnginePredictionTest, WithoutPredictionNothingIsRegistered) {
    PhysicsEngine world(nullptr, true);
    world.addCar(std::make_unique<MarkingCar>(world, kIdA, glm::dvec3(0.0, 1.0, 0.0)));
    EXPECT_EQ(world.getPredictionManager(), nullptr);
    EXPECT_EQ(world.getCarAwareness(kIdA), nullptr);
    EXPECT_EQ(world.getPredictionLoad(), 0.0f);
}

// A 2048 m grid round the origin: 8 m tiles; the cars stand on the tile from (0, 0) to (8, 8).
constexpr int32_t kTile = 128 + 256 * 128;
const glm::dvec3 kOnTile(4.0, 0.5, 4.0);

std::unique_ptr<DynamicTrack> markedTrack(bool scatter) {
    TrackData data;
    data.mutable_dynamictrack()->set_track_extension_m(2048.0f);
    auto track = std::make_unique<DynamicTrack>(data, 1, 0.003);
    track->setSimulateWater(false);  // deposits only on tiles in use
    track->ensureTile(kTile);
    DynamicTrackParameters parameters = track->parameters();
    parameters.use_ai_tyre_noise = scatter;
    track->setParameters(parameters);
    return track;
}

TEST_F(PhysicsEngineCarsTest, WheelMarksAreCollectedInTheCarAndLaidInTheNextStep) {
    world->dynamicTrack = markedTrack(false);
    MarkingCar* car = addCar(kIdA, kOnTile);
    car->getBody()->setLinearVelocity(glm::dvec3(0.0, 0.0, 30.0));
    car->wheelSlip = {0.3f, 0.3f, 0.3f, 0.3f};

    world->sampleDynamicTrack(car);
    // The first sample of each wheel starts its trace at the wheel's contact point.
    ASSERT_EQ(car->pendingDeposits.size(), 4u);
    const std::array<Vector3, 4> contacts = {Vector3(4.7f, 0.5f, 5.3f), Vector3(3.3f, 0.5f, 5.3f),
                                             Vector3(4.7f, 0.5f, 2.7f), Vector3(3.3f, 0.5f, 2.7f)};
    for (int wheel = 0; wheel < 4; ++wheel) {
        EXPECT_TRUE(car->wheelTraces[wheel].valid);
        EXPECT_NEAR(glm::length(car->wheelTraces[wheel].point - contacts[wheel]), 0.0f, 1e-5f) << wheel;
    }

    // In the step the car samples again, moved on; the world then lays every deposit.
    car->getBody()->setPosition(kOnTile + glm::dvec3(0.0, 0.0, 0.09));
    world->step(kDt, 3.0, 3.0);
    EXPECT_TRUE(car->pendingDeposits.empty());
    float rubber = 0.0f;
    for (const DynamicTrackPatch& patch : world->dynamicTrack->writeTable().tiles[kTile]) rubber += patch.rubber;
    EXPECT_GT(rubber, 0.0f);
    EXPECT_EQ(world->airTemperature, static_cast<double>(world->dynamicTrack->climate().airTemperature));
}

// The traces of every car after some steps of two cars whose contacts are scattered.
std::vector<float> scatteredTraces(const std::vector<uint64_t>* workers, bool sampleSecondTwice) {
    PhysicsEngine world(nullptr, true);
    if (workers != nullptr) world.initThread(*workers);
    world.dynamicTrack = markedTrack(true);
    MarkingCar* first = PhysicsEngineCarsTest::addCarTo(world, kIdA, kOnTile);
    MarkingCar* second = PhysicsEngineCarsTest::addCarTo(world, kIdB, kOnTile + glm::dvec3(1.0, 0.0, 0.0));
    for (int i = 0; i < 5; ++i) {
        const double time = 3.0 * (i + 1);
        world.step(kDt, time, time);
        if (sampleSecondTwice) world.sampleDynamicTrack(second);
    }
    std::vector<float> traces;
    for (MarkingCar* car : {first, second}) {
        for (const DynamicTrackContactTrace& trace : car->wheelTraces) {
            traces.insert(traces.end(), {trace.point.x, trace.point.y, trace.point.z});
        }
    }
    return traces;
}

TEST(PhysicsEngineMarksTest, EachCarScattersItsContactsFromItsOwnStream) {
    const std::vector<uint64_t> fourWorkers(4, ~0ull);
    const std::vector<float> inline_ = scatteredTraces(nullptr, false);
    const std::vector<float> parallel = scatteredTraces(&fourWorkers, false);
    ASSERT_EQ(inline_.size(), parallel.size());
    EXPECT_EQ(std::memcmp(inline_.data(), parallel.data(), inline_.size() * sizeof(float)), 0);

    // Extra draws of the second car leave the first car's contacts as they were.
    const std::vector<float> busySecond = scatteredTraces(nullptr, true);
    const size_t half = inline_.size() / 2;
    EXPECT_EQ(std::memcmp(inline_.data(), busySecond.data(), half * sizeof(float)), 0);
    EXPECT_NE(std::memcmp(inline_.data() + half, busySecond.data() + half, half * sizeof(float)), 0);
    // And the contacts were scattered: the front left wheel is off its place on the car.
    EXPECT_GT(std::abs(inline_[0] - 4.7f) + std::abs(inline_[2] - 5.3f), 1e-3f);
}

class PhysicsEngineTrackTest : public ::testing::Test {
protected:
    static TrackContentData contentWithData(const std::string& path, const std::string& name = "ring") {
        TrackContentData content;
        content.set_name(name);
        content.set_track_data_path(path);
        return content;
    }

    TempFolder folder;
    ResourceManager resources{{}};
    PhysicsEngine world{&resources, true};
};

TEST_F(PhysicsEngineTrackTest, LoadsTheTrackAndItsData) {
    TrackData data;
    data.set_track_altitude_m(412.5f);
    writeFile(folder.path() / "ring.track", data.SerializeAsString());
    resources.addLooseFileRoot(folder.path());

    world.loadTrack(contentWithData("ring.track"), {"main"}, true);
    ASSERT_NE(world.getTrack(), nullptr);
    EXPECT_EQ(world.getTrack()->getContent().name(), "ring");
    EXPECT_EQ(world.getTrack()->getContainers(), std::vector<std::string>{"main"});
    ASSERT_NE(world.trackData, nullptr);
    EXPECT_EQ(world.trackAltitude, 412.5f);

    // The track advances with the world.
    world.getTrack()->createAISplineRecorder(1, 2, 3);
    world.step(kDt, 3.0, 3.0);
    EXPECT_NEAR(world.getTrack()->getAISplineRecorder()->getRecordedTime(), kDt, 1e-9);

    // A content without a data file replaces the track and keeps the data.
    world.loadTrack(contentWithData("", "oval"), {}, true);
    EXPECT_EQ(world.getTrack()->getContent().name(), "oval");
    EXPECT_EQ(world.trackAltitude, 412.5f);
}

TEST_F(PhysicsEngineTrackTest, MissingDataFileRaisesWithTheNewTrackInPlace) {
    world.loadTrack(contentWithData(""), {}, true);
    resources.addLooseFileRoot(folder.path());
    EXPECT_THROW(world.loadTrack(contentWithData("missing.track", "oval"), {}, true), ResourceException);
    ASSERT_NE(world.getTrack(), nullptr);
    EXPECT_EQ(world.getTrack()->getContent().name(), "oval");
    EXPECT_EQ(world.trackData, nullptr);

    PhysicsEngine withoutResources(nullptr, true);
    EXPECT_THROW(withoutResources.loadTrack(contentWithData("ring.track"), {}, true), ResourceException);
}

}  // namespace
}  // namespace qv::test
