// Remote cars in the world's step: stepped beside the cars (as jobs once there are two
// participants), reported after the cars, marking the dynamic track wheel by wheel, and a
// remote car whose set-up fails leaving the step alone.

#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsQX/DynamicTrack.h"
#include "qvPhysicsQX/NetcarProjection.h"
#include "qvPhysicsQX/PhysicsEngine.h"
#include "qvPhysicsQX/SlipStream.h"
#include "SpringBoxCar.h"

#include "CarData.pb.h"
#include "Mesh.pb.h"
#include "TrackData.pb.h"
#include "TyresData.pb.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <atomic>

namespace qv {
namespace {

constexpr float kDt = 0.003f;  // s

NetcarCreationData creationData() {
    NetcarCreationData data;
    data.name = "remote";
    auto car = std::make_shared<CarData>();
    car->mutable_general()->set_totalmass(1200.0f);
    car->mutable_general()->mutable_body_box_sizes()->set_x(1.8f);
    car->mutable_general()->mutable_body_box_sizes()->set_y(1.2f);
    car->mutable_general()->mutable_body_box_sizes()->set_z(4.2f);
    car->mutable_suspensions()->set_wheel_base(2.6f);
    car->mutable_suspensions()->set_longitudinal_cg_location(0.5f);
    car->mutable_suspensions()->set_track_front(1.6f);
    car->mutable_suspensions()->set_track_rear(1.6f);
    data.carData = car;
    for (auto& compound : data.tyreCompounds) {
        compound = std::make_shared<TyresCompoundData>();
        compound->mutable_tyredata()->set_radius(0.33f);
        compound->mutable_tyredata()->set_rate(200000.0f);
    }
    return data;
}

// A remote car held where the test puts it, with the wheel speeds the test gives.
class HeldNetcar : public NetcarProjection {
public:
    explicit HeldNetcar(const NetcarCreationData& data) : NetcarProjection(data) {}

    void onCarUpdate(double, const NetcarUpdate&, double) override {}
    void step(float, double time, IPhysicsCore* core) override {
        ASSERT_NE(core, nullptr);
        CarPhysicsState& state = getState();
        state.worldMatrix = glm::translate(Matrix44(1.0f), position);
        state.position = position;
        state.velocity = stateVelocity;
        state.wheelAngularSpeed = wheelSpeeds;
        if (IRigidBody* body = getBody()) {
            body->setKinematic(true);  // keeps the velocity it is given through the step
            body->setLinearVelocity(bodyVelocity);
        }
        lastStepTime = time;
        ++steps;
    }

    Vector3 position{0.0f, 0.5f, 0.0f};
    Vector3 stateVelocity{0.0f};     // m/s, the projected velocity
    glm::dvec3 bodyVelocity{0.0};    // m/s, the collision body's
    std::array<float, kWheels> wheelSpeeds{};  // rad/s
    std::atomic<int> steps{0};
    double lastStepTime = -1.0;  // ms
};

TEST(PhysicsEngineNetcarTest, RemoteCarsAreSteppedBesideTheCarsAndReportedAfterThem) {
    for (bool jobs : {false, true}) {
        SCOPED_TRACE(jobs ? "jobs" : "inline");
        PhysicsEngine world(nullptr, true);
        if (jobs) world.initThread(std::vector<uint64_t>(2, ~0ull));
        IPhysicsCore* core = world.getPhysicsCore();
        auto* first = static_cast<test::SpringBoxCar*>(
            world.addCar(std::make_unique<test::SpringBoxCar>(core, glm::dvec3(0.0, 1.0, 0.0), 1)));
        HeldNetcar remote(creationData());
        world.addNetcar(&remote);
        EXPECT_EQ(world.getNetcarCount(), 1u);

        world.step(kDt, 3.0, 3.0);
        EXPECT_EQ(remote.steps, 1);
        EXPECT_EQ(remote.lastStepTime, 3.0);
        EXPECT_FALSE(remote.isRetired());
        ASSERT_EQ(world.getSlipStreams().size(), 1u);  // the remote car's, from its set-up
        EXPECT_EQ(world.getSlipStreams()[0], remote.getSlipStream());

        std::vector<CarPhysicsState> states;
        world.getCarStates(states);
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0].carId, first->carId);
        EXPECT_EQ(states[1].carId, remote.getCarId());

        world.removeNetcar(&remote);
        world.step(kDt, 6.0, 6.0);
        EXPECT_EQ(remote.steps, 1);
        world.getCarStates(states);
        EXPECT_EQ(states.size(), 1u);
    }
}

TEST(PhysicsEngineNetcarTest, EachRemoteWheelMarksTheTrackAtItsOwnSpeed) {
    PhysicsEngine world(nullptr, true);
    TrackData data;
    data.mutable_dynamictrack()->set_track_extension_m(2048.0f);
    world.dynamicTrack = std::make_unique<DynamicTrack>(data, 1, 0.003);
    world.dynamicTrack->setSimulateWater(false);
    const int32_t tile = 128 + 256 * 128;  // 8 m tiles; this one spans (0, 0) to (8, 8)
    world.dynamicTrack->ensureTile(tile);

    HeldNetcar remote(creationData());
    remote.position = Vector3(4.0f, 0.5f, 4.0f);
    remote.wheelSpeeds = {0.0f, 0.0f, 0.0f, 40.0f};  // only the right rear turns
    // The marks follow the collision body's velocity, not the projected one.
    remote.stateVelocity = Vector3(0.0f, 0.0f, 30.0f);
    remote.bodyVelocity = glm::dvec3(0.0, 0.0, 2.0);
    world.addNetcar(&remote);
    world.step(kDt, 3.0, 3.0);

    // One first sample per wheel: the standing wheels dry at the body's speed, the turning
    // one at its own, faster tread speed.
    ASSERT_EQ(world.pendingTrackDeposits.size(), 4u);
    const DynamicTrackParameters& p = world.dynamicTrack->parameters();
    for (int wheel = 0; wheel < 3; ++wheel) {
        EXPECT_FLOAT_EQ(world.pendingTrackDeposits[wheel].wetness,
                        -0.003f * 2.0f * p.wetness_reduction_per_speed_per_second)
            << wheel;
    }
    const float speed = 40.0f * remote.getStaticTyreRadius()[3];  // m/s at the tread
    EXPECT_FLOAT_EQ(world.pendingTrackDeposits[3].wetness, -0.003f * 0.3f * speed * p.wetness_reduction_per_speed_per_second);

    // The next step lays them.
    world.removeNetcar(&remote);
    world.step(kDt, 6.0, 6.0);
    EXPECT_TRUE(world.pendingTrackDeposits.empty());
}

TEST(PhysicsEngineNetcarTest, RemoteCarWhoseSetUpFailsLeavesTheStepToTheOthers) {
    PhysicsEngine world(nullptr, true);
    world.initThread(std::vector<uint64_t>(2, ~0ull));
    IPhysicsCore* core = world.getPhysicsCore();
    auto* car = static_cast<test::SpringBoxCar*>(
        world.addCar(std::make_unique<test::SpringBoxCar>(core, glm::dvec3(0.0, 10.0, 0.0), 1)));

    NetcarCreationData data = creationData();
    auto mesh = std::make_shared<MeshData>();
    MeshLodData* lod = mesh->add_lods();
    for (int i = 0; i < 9; ++i) lod->add_positions(static_cast<float>(i));
    for (int i = 0; i < 65536; ++i) lod->add_indices(static_cast<uint32_t>(i % 3));  // too many for the back end
    data.colliderMesh = mesh;
    HeldNetcar broken(data);
    world.addNetcar(&broken);

    const double startY = car->getBody()->getPosition().y;
    for (int i = 1; i <= 3; ++i) world.step(kDt, 3.0 * i, 3.0 * i);
    EXPECT_TRUE(broken.isRetired());
    EXPECT_LT(car->getBody()->getPosition().y, startY);  // the local car went on falling
    std::vector<CarPhysicsState> states;
    world.getCarStates(states);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_FALSE(states[1].valid);
}

}  // namespace
}  // namespace qv
