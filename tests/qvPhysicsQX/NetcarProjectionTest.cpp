// Remote cars over a real back end: set-up, retirement on bad content, wheel placement on a
// flat ground box, settling, the proxy body, the overlap switch, state validation and the
// ideal-line tracker.

#include "qvPhysicsCoreODE/CollisionBoxODE.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/IRayCaster.h"
#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsQX/NetcarProjection.h"
#include "qvPhysicsQX/NetcarProjectionStrategies.h"
#include "qvPhysicsQX/PhysicsEngine.h"
#include "qvPhysicsQX/SlipStream.h"
#include "qvPhysicsQX/ai/AISplineRecorder.h"
#include "SpringBoxCar.h"
#include "support/CapturedLog.h"

#include "CarData.pb.h"
#include "Mesh.pb.h"
#include "TyresData.pb.h"

#include <gflags/gflags.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

DECLARE_bool(netcode_use_proxy_body);
DECLARE_double(netcode_proxy_body_relief);
DECLARE_double(netcode_proxy_body_collision_magnetism);

namespace qv {
namespace {

using test::CapturedLog;

constexpr float kMass = 1200.0f;      // kg
constexpr float kRate = 200000.0f;    // N/m
constexpr float kRadius = 0.33f;      // m
constexpr float kBaseY = -0.2f;       // m, wheel centres below the car origin
constexpr float kStaticRadius = kRadius - kMass * 9.806f * 0.25f / kRate;

std::shared_ptr<CarData> makeCarData(float mass = kMass) {
    auto car = std::make_shared<CarData>();
    car->mutable_general()->set_totalmass(mass);
    auto* box = car->mutable_general()->mutable_body_box_sizes();
    box->set_x(1.8f);
    box->set_y(1.2f);
    box->set_z(4.2f);
    auto* suspensions = car->mutable_suspensions();
    suspensions->set_wheel_base(2.6f);
    suspensions->set_longitudinal_cg_location(0.5f);
    suspensions->set_base_y_front(kBaseY);
    suspensions->set_base_y_rear(kBaseY);
    suspensions->set_track_front(1.6f);
    suspensions->set_track_rear(1.5f);
    car->mutable_controls()->set_steer_lock(540.0f);
    car->mutable_controls()->set_steerratio(12.0f);
    car->mutable_bodymeshoffset()->mutable_position()->set_z(0.1f);
    return car;
}

std::shared_ptr<TyresCompoundData> makeCompound(float rate = kRate) {
    auto compound = std::make_shared<TyresCompoundData>();
    compound->mutable_tyredata()->set_width(0.25f);
    compound->mutable_tyredata()->set_radius(kRadius);
    compound->mutable_tyredata()->set_rate(rate);
    return compound;
}

// A closed box from z = -2.1 to 1.9 (before the 0.1 mesh offset); indexCount overrides the
// index list with that many indices of one triangle.
std::shared_ptr<MeshData> makeMesh(int indexCount = -1) {
    auto mesh = std::make_shared<MeshData>();
    MeshLodData* lod = mesh->add_lods();
    for (int i = 0; i < 8; ++i) {
        lod->add_positions((i & 1) != 0 ? 0.9f : -0.9f);
        lod->add_positions((i & 2) != 0 ? 1.2f : 0.0f);
        lod->add_positions((i & 4) != 0 ? 1.9f : -2.1f);
    }
    if (indexCount >= 0) {
        for (int i = 0; i < indexCount; ++i) lod->add_indices(static_cast<uint32_t>(i % 3));
        return mesh;
    }
    const uint32_t faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                   {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    for (const auto& face : faces) {
        for (uint32_t index : face) lod->add_indices(index);
    }
    return mesh;
}

NetcarCreationData makeCreation() {
    NetcarCreationData data;
    data.name = "remote7";
    data.carIndex = 7;
    data.carData = makeCarData();
    data.colliderMesh = makeMesh();
    for (auto& compound : data.tyreCompounds) compound = makeCompound();
    return data;
}

void expectNear(const Matrix44& actual, const Matrix44& expected, float tolerance = 1e-5f) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << c << "," << r;
    }
}

int countLines(const CapturedLog& log, const std::string& prefix) {
    int count = 0;
    for (const std::string& message : log.messages()) count += message.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

class NetcarProjectionTest : public ::testing::Test {
protected:
    NetcarProjectionTest() {
        core().initThread();
        surface.gripMod = 0.8f;
        ground = core().createCollisionBox({200.0, 1.0, 200.0}, {1, 1, 1}, 0x1, 0xffff, &surface, 0, true);
        ground->setPosition({0.0, -0.5, 0.0});  // top face at y = 0
    }

    IPhysicsCore& core() { return *world.getPhysicsCore(); }

    // A projection already set up; the world matrix at position with no rotation.
    std::unique_ptr<NetcarProjection> makeCar(const NetcarCreationData& data, const glm::vec3& position) {
        auto car = createNetcarProjection(data, static_cast<int32_t>(NetcarImplementationType::Yarv));
        car->preStep(0.003f, 0.0, &world);
        car->getState().worldMatrix = glm::translate(Matrix44(1.0f), position);
        car->getState().position = position;
        return car;
    }

    PhysicsEngine world{nullptr, true};
    SurfaceDef surface;
    std::unique_ptr<CollisionBoxODE> ground;
};

TEST_F(NetcarProjectionTest, FactoryPicksTheStrategyOrRefusesUnknownValues) {
    struct Case {
        int32_t type;
        const char* strategy;  // null: no projection
    } const cases[] = {
        {0, "Yarv"}, {1, "Zvk"}, {2, "Tolp"}, {3, nullptr}, {-1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CapturedLog log;
        auto car = createNetcarProjection(makeCreation(), c.type);
        if (c.strategy == nullptr) {
            EXPECT_EQ(car, nullptr);
            EXPECT_EQ(log.messagesOf("network"),
                      (std::vector<std::pair<int32_t, std::string>>{
                          {spdlog::level::err, "Unknown NetcarImplementationType " + std::to_string(c.type)}}));
            continue;
        }
        ASSERT_NE(car, nullptr);
        const std::string name = c.strategy;
        EXPECT_EQ(dynamic_cast<NetcarProjectionYarv*>(car.get()) != nullptr, name == "Yarv");
        EXPECT_EQ(dynamic_cast<NetcarProjectionZvk*>(car.get()) != nullptr, name == "Zvk");
        EXPECT_EQ(dynamic_cast<NetcarProjectionTolp*>(car.get()) != nullptr, name == "Tolp");
        EXPECT_EQ(car->getCarIndex(), 7);
    }
}

TEST_F(NetcarProjectionTest, DefaultCreationDataHasAFreshIdAndNoIndex) {
    const NetcarCreationData first;
    const NetcarCreationData second;
    EXPECT_FALSE(first.carId.isEmpty());
    EXPECT_NE(first.carId, second.carId);
    EXPECT_EQ(first.name, "");
    EXPECT_EQ(first.carIndex, -1);
}

TEST_F(NetcarProjectionTest, ConstructionKeepsAValidSpawnPoseAndTheTyreWidths) {
    NetcarCreationData data = makeCreation();
    data.position = {10.0f, 2.0f, -5.0f};
    data.rotation = {0.0f, 90.0f, 0.0f};
    data.tyreCompounds[1]->clear_tyredata();  // a compound without tyre data
    data.tyreCompounds[3] = nullptr;          // no compound at all
    auto car = createNetcarProjection(data, 0);

    const Matrix44 spawn = fromTransform(data.position, data.rotation, Vector3(1.0f));
    expectNear(car->getLastWorldMatrix(), spawn);
    const CarPhysicsState& state = car->getState();
    EXPECT_EQ(state.carId, data.carId);
    EXPECT_EQ(car->getCarId(), data.carId);
    EXPECT_EQ(state.tyreWidth, (std::array<float, 4>{0.25f, 0.3f, 0.25f, 0.3f}));
    EXPECT_EQ(state.wheelLoad, (std::array<float, 4>{100.0f, 100.0f, 100.0f, 100.0f}));
    EXPECT_EQ(car->getWheelContacts().size(), 4u);
    EXPECT_EQ(car->getBody(), nullptr);

    // Until a valid pose arrives, the spawn pose is what an invalid matrix falls back to.
    car->getState().worldMatrix[0][0] = NAN;
    car->getState().tyreMatrices[1][0][0] = NAN;
    car->getState().suspensionMatrices[3][0][0] = NAN;
    car->postStep(0.003f, 3.0, nullptr);
    expectNear(car->getState().worldMatrix, spawn);
    expectNear(car->getState().tyreMatrices[1], spawn);
    expectNear(car->getState().suspensionMatrices[3], spawn);

    data.rotation = {NAN, 0.0f, 0.0f};
    expectNear(createNetcarProjection(data, 0)->getLastWorldMatrix(), Matrix44(1.0f));
}

TEST_F(NetcarProjectionTest, SetUpPlacesWheelsSizesTyresAndStartsInOverlap) {
    CapturedLog log;
    NetcarCreationData data = makeCreation();
    data.tyreCompounds[2] = makeCompound(0.0f);  // a rate of 0: rigid, not a division by zero
    auto car = createNetcarProjection(data, 0);
    car->preStep(0.003f, 0.0, &world);

    ASSERT_NE(car->getBody(), nullptr);
    EXPECT_NEAR(car->getBody()->getMass(), kMass, 1e-3);
    EXPECT_NE(car->getRayCaster(), nullptr);
    EXPECT_NE(car->getSlipStream(), nullptr);
    EXPECT_TRUE(car->getState().valid);

    EXPECT_NEAR(car->getStaticTyreRadius()[0], 0.3153f, 1e-4f);
    EXPECT_EQ(car->getStaticTyreRadius()[2], kRadius);
    EXPECT_EQ(countLines(log, "Tyre 0: compression: 0.0147"), 1);
    EXPECT_EQ(countLines(log, "TYRE COMPRESSIONS. Car mass: 1200 kg tyre mass: 300"), 1);

    const std::array<Vector3, 4> offsets{Vector3(0.8f, kBaseY, 1.3f), Vector3(-0.8f, kBaseY, 1.3f),
                                         Vector3(0.75f, kBaseY, -1.3f), Vector3(-0.75f, kBaseY, -1.3f)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(getTranslation(car->getWheelOffsets()[i]), offsets[i]) << i;

    const CarBounds& bounds = car->getBounds();
    EXPECT_NEAR(bounds.front, 2.0f, 1e-5f);
    EXPECT_NEAR(bounds.rear, 2.0f, 1e-5f);
    EXPECT_NEAR(bounds.length, 4.0f, 1e-5f);
    EXPECT_NEAR(bounds.width, 1.8f, 1e-5f);

    IRigidBody* body = car->getBody();
    ASSERT_EQ(body->getCollisionMeshCount(), 1u);
    EXPECT_EQ(body->getCollisionMeshCategoryBits(0), 0x08u);
    EXPECT_EQ(body->getCollisionMeshCollideBits(0), 0x54u);
    EXPECT_FALSE(car->getCollisionsOn());
    EXPECT_TRUE(log.contains("execute netcar overlap overlap_mode true"));
}

TEST_F(NetcarProjectionTest, WithoutCarDataOnlyTheBodyAndRayAreMade) {
    NetcarCreationData data = makeCreation();
    data.carData = nullptr;
    auto car = createNetcarProjection(data, 0);
    car->preStep(0.003f, 0.0, &world);
    ASSERT_NE(car->getBody(), nullptr);
    EXPECT_NE(car->getRayCaster(), nullptr);
    EXPECT_EQ(car->getBody()->getCollisionMeshCount(), 0u);
    EXPECT_EQ(car->getSlipStream(), nullptr);
    expectNear(car->getWheelOffsets()[0], Matrix44(1.0f));
}

// The collision library aborts on a mesh without triangles; such a car runs without one.
TEST_F(NetcarProjectionTest, CarWithoutMeshTrianglesRunsWithoutAMesh) {
    auto noTriangles = makeMesh();
    noTriangles->mutable_lods(0)->clear_indices();
    struct Case {
        const char* what;
        std::shared_ptr<MeshData> mesh;
    } const cases[] = {{"no mesh", nullptr}, {"no levels", std::make_shared<MeshData>()}, {"no indices", noTriangles}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetcarCreationData data = makeCreation();
        data.colliderMesh = c.mesh;
        auto car = createNetcarProjection(data, 0);
        CapturedLog log;
        car->preStep(0.003f, 0.0, &world);
        EXPECT_FALSE(car->isRetired());
        EXPECT_EQ(car->getBody()->getCollisionMeshCount(), 0u);
        EXPECT_NE(car->getSlipStream(), nullptr);
        EXPECT_TRUE(log.contains("Car remote7 has no collision mesh triangles; local cars will pass through it"));
        world.step(0.003f, 3.0, 3.0);
    }
}

TEST_F(NetcarProjectionTest, MeshOfUpTo65535IndicesIsAccepted) {
    NetcarCreationData data = makeCreation();
    data.colliderMesh = makeMesh(65535);
    auto car = createNetcarProjection(data, 0);
    car->preStep(0.003f, 0.0, &world);
    EXPECT_FALSE(car->isRetired());
    EXPECT_EQ(car->getBody()->getCollisionMeshCount(), 1u);
}

// A car whose set-up throws is retired: its step calls do nothing, the world goes on, and
// the creation data stay for a later replacement.
TEST_F(NetcarProjectionTest, CarWhoseSetUpFailsIsRetiredWithAnError) {
    struct Case {
        const char* what;
        std::shared_ptr<MeshData> mesh;
        float mass;
        const char* error;  // part of the error line
    } const cases[] = {
        {"65,536 indices", makeMesh(65536), kMass,
         "Meshes with more than 64k vertices are not currently supported by the physics engine"},
        {"index past the vertices", [] {
             auto mesh = makeMesh();
             mesh->mutable_lods(0)->set_indices(4, 8);
             return mesh;
         }(),
         kMass, "Collision mesh index 8 out of range for 8 vertices"},
        {"index past the int range", [] {
             auto mesh = makeMesh();
             mesh->mutable_lods(0)->set_indices(0, 0x80000000u);
             return mesh;
         }(),
         kMass, "out of range for 8 vertices"},
        {"no mass", makeMesh(), 0.0f, "unusable mass of 0 kg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetcarCreationData data = makeCreation();
        data.colliderMesh = c.mesh;
        data.carData = makeCarData(c.mass);
        auto car = createNetcarProjection(data, 0);
        CapturedLog log;
        EXPECT_NO_THROW(car->preStep(0.003f, 0.0, &world));
        EXPECT_TRUE(car->isRetired());
        EXPECT_EQ(car->getBody(), nullptr);
        EXPECT_FALSE(car->getState().valid);
        const auto lines = log.messagesOf("network");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().first, spdlog::level::err);
        EXPECT_NE(lines.back().second.find("Remote car remote7 could not be set up"), std::string::npos);
        EXPECT_NE(lines.back().second.find(c.error), std::string::npos) << lines.back().second;

        car->step(0.003f, 3.0, &core());
        car->postStep(0.003f, 3.0, &world);
        EXPECT_FALSE(car->preStep(0.003f, 6.0, &world).valid);
        EXPECT_EQ(car->getCreationData().colliderMesh, c.mesh);
        world.step(0.003f, 9.0, 9.0);
    }
}

TEST_F(NetcarProjectionTest, WheelsSitOnTheGroundWithLoadAndSurface) {
    auto car = makeCar(makeCreation(), {0.0f, 0.5f, 0.0f});
    EXPECT_EQ(car->placeWheels(*car->getRayCaster()), 4);
    const CarPhysicsState& state = car->getState();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(getTranslation(state.suspensionMatrices[i]).y, kStaticRadius, 1e-5f);
        EXPECT_NEAR(state.contactPoint[i].y, 0.0f, 1e-5f);
        EXPECT_NEAR(state.contactNormal[i].y, 1.0f, 1e-5f);
        EXPECT_EQ(state.wheelSurface[i].gripMod, 0.8f);
        EXPECT_EQ(state.wheelLoad[i], 300.0f);  // half of the axle's share of 1200 kg
    }
}

TEST_F(NetcarProjectionTest, WheelWithoutGroundHangsBelowItsOffsetAndKeepsItsContact) {
    auto car = makeCar(makeCreation(), {500.0f, 0.5f, 0.0f});  // beyond the ground box
    EXPECT_EQ(car->placeWheels(*car->getRayCaster()), 0);
    const CarPhysicsState& state = car->getState();
    // The body is still at the origin: the hub hangs 0.2 m below its offset as the body sees it.
    EXPECT_NEAR(getTranslation(state.suspensionMatrices[0]).y, kBaseY - 0.2f, 1e-5f);
    EXPECT_EQ(state.wheelLoad[0], 100.0f);
    EXPECT_EQ(state.contactPoint[0], Vector3(0.0f));
}

TEST_F(NetcarProjectionTest, FrontWheelsSteerAndEveryWheelHasItsCamber) {
    struct Case {
        float steerAngle;  // degrees
        float expectedSteer;  // degrees about y at the front wheels
    } const cases[] = {{0.0f, 0.0f}, {270.0f, -22.5f}, {-540.0f, 45.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steerAngle);
        auto car = makeCar(makeCreation(), {0.0f, 0.5f, 0.0f});
        car->getState().steerAngle = c.steerAngle;
        car->placeWheels(*car->getRayCaster());
        for (int i = 0; i < 4; ++i) {
            const bool front = i < 2;
            const float camber = (front ? 3.8f : 3.5f) * (i % 2 == 1 ? -1.0f : 1.0f) * kDegreesToRadians;
            Matrix44 expected = glm::rotate(Matrix44(1.0f), camber, Vector3(0, 0, 1));
            if (front) expected = glm::rotate(expected, c.expectedSteer * kDegreesToRadians, Vector3(0, 1, 0));
            Matrix44 actual = car->getState().suspensionMatrices[i];
            actual[3] = Vector4(0, 0, 0, 1);
            expectNear(actual, expected);
        }
    }
}

TEST_F(NetcarProjectionTest, WheelSpinIsClampedAndZeroSpeedLeavesItAlone) {
    auto car = makeCar(makeCreation(), {0.0f, 0.5f, 0.0f});
    car->getState().wheelAngularSpeed = {50.0f, 0.0f, -3.0f, -50.0f};
    car->placeWheels(*car->getRayCaster());
    const float expected[4] = {0.03f, 0.0f, -0.009f, -0.03f};  // rad per placement
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expectNear(car->getWheelSpin()[i], glm::rotate(Matrix44(1.0f), expected[i], Vector3(1, 0, 0)));
        Matrix44 tyre = car->getState().tyreMatrices[i];
        Matrix44 frame = car->getState().suspensionMatrices[i];
        expectNear(tyre, frame * car->getWheelSpin()[i]);
    }
}

TEST_F(NetcarProjectionTest, SettlingSetsTheRideHeightAndLimitsSuspensionTravel) {
    auto car = makeCar(makeCreation(), {0.0f, 3.0f, 0.0f});
    CarPhysicsState& state = car->getState();
    state.contactPoint = {Vector3(0.0f, 0.1f, 0.0f), Vector3(0.0f, 0.3f, 0.0f), Vector3(0.0f), Vector3(0.0f)};
    // Wheel 0 0.5 m above its offset, wheel 1 0.1 m below it (within travel).
    setTranslation(state.suspensionMatrices[0], Vector3(0.8f, 0.6f + kBaseY + 0.5f, 1.3f));
    setTranslation(state.suspensionMatrices[1], Vector3(-0.8f, 0.6f + kBaseY - 0.1f, 1.3f));
    car->settleBody(0.5f);
    EXPECT_NEAR(getTranslation(state.worldMatrix).y, 0.6f, 1e-6f);  // mean contact 0.1 + 0.5
    EXPECT_NEAR(getTranslation(state.suspensionMatrices[0]).y, 0.6f + kBaseY + 0.2f, 1e-5f);
    EXPECT_NEAR(getTranslation(state.tyreMatrices[0]).y, 0.6f + kBaseY + 0.2f, 1e-5f);
    EXPECT_NEAR(getTranslation(state.suspensionMatrices[1]).y, 0.6f + kBaseY - 0.1f, 1e-5f);
}

TEST_F(NetcarProjectionTest, InvalidMatricesAreReplacedByTheLastValidOnes) {
    auto car = makeCar(makeCreation(), {1.0f, 0.5f, 2.0f});
    car->postStep(0.003f, 3.0, nullptr);  // records the valid pose
    const Matrix44 good = car->getState().worldMatrix;
    const Matrix44 goodTyre = car->getState().tyreMatrices[2];

    CapturedLog log;
    car->getState().worldMatrix[1][1] = NAN;
    car->getState().tyreMatrices[2][3][0] = INFINITY;
    car->postStep(0.003f, 6.0, nullptr);
    EXPECT_EQ(car->getState().worldMatrix, good);
    EXPECT_EQ(car->getState().tyreMatrices[2], goodTyre);
    EXPECT_FALSE(car->getState().valid);
    EXPECT_EQ(log.messagesOf("network"),
              (std::vector<std::pair<int32_t, std::string>>{
                  {spdlog::level::warn, "Invalid world matrix for car remote7"},
                  {spdlog::level::warn, "Invalid tyre matrix for car remote7 tyre 2"}}));
    EXPECT_TRUE(car->preStep(0.003f, 9.0, &world).valid);
}

TEST_F(NetcarProjectionTest, PostStepFeedsTheSlipStream) {
    auto car = makeCar(makeCreation(), {1.0f, 0.5f, 2.0f});
    car->getState().velocity = {0.0f, 0.0f, 30.0f};
    car->postStep(0.003f, 3.0, &world);
    EXPECT_EQ(car->getSlipStream()->getPosition(), glm::dvec3(1.0, 0.5, 2.0));
    EXPECT_EQ(car->getSlipStream()->getVelocity(), glm::dvec3(0.0, 0.0, 30.0));
}

TEST_F(NetcarProjectionTest, ProxyIsDrivenWithinTenMetresAndTeleportedBeyond) {
    gflags::FlagSaver saver;
    auto car = makeCar(makeCreation(), {0.0f, 0.5f, 0.0f});
    IRigidBody* body = car->getBody();
    const Matrix44d target = glm::translate(Matrix44d(1.0), glm::dvec3(0.0, 0.5, 0.0));
    const ProxyCollision none;
    body->setPosition({9.5, 0.5, 0.0});
    EXPECT_TRUE(NetcarProjection::driveProxyBody(0.0, body, none, target, glm::dvec3(0.0), glm::dvec3(0.0)));
    body->setPosition({10.5, 0.5, 0.0});
    EXPECT_FALSE(NetcarProjection::driveProxyBody(0.0, body, none, target, glm::dvec3(0.0), glm::dvec3(0.0)));
    EXPECT_FALSE(NetcarProjection::driveProxyBody(0.0, nullptr, none, target, glm::dvec3(0.0), glm::dvec3(0.0)));
    FLAGS_netcode_use_proxy_body = false;
    body->setPosition({0.0, 0.5, 0.0});
    EXPECT_FALSE(NetcarProjection::driveProxyBody(0.0, body, none, target, glm::dvec3(0.0), glm::dvec3(0.0)));

    // Teleported: the body takes the state's pose and velocity.
    FLAGS_netcode_use_proxy_body = true;
    body->setPosition({10.5, 0.5, 0.0});
    car->getState().velocity = {0.0f, 0.0f, 20.0f};
    car->updateProxyBody(0.0);
    EXPECT_EQ(body->getPosition(), glm::dvec3(0.0, 0.5, 0.0));
    EXPECT_EQ(body->getLinearVelocity(), glm::dvec3(0.0, 0.0, 20.0));
}

TEST_F(NetcarProjectionTest, DriveGainsAreSoftenedDuringTheReliefAfterACollision) {
    gflags::FlagSaver saver;
    FLAGS_netcode_proxy_body_relief = 1.0;
    const ProxyDriveGains full;
    struct Case {
        const char* what;
        bool active;
        double timeMs;
        double magnetism;
        double scale;  // of the position gains and rotation stiffness
    } const cases[] = {
        {"no collision", false, 500.0, 0.0, 1.0},
        {"half the relief, no magnetism", true, 500.0, 0.0, 0.5},
        {"at the collision, magnetism 0.4", true, 0.0, 0.4, 0.4},
        {"relief over", true, 1000.0, 0.0, 1.0},
        {"collision in the future", true, -1.0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FLAGS_netcode_proxy_body_collision_magnetism = c.magnetism;
        const ProxyDriveGains gains = NetcarProjection::proxyDriveGains(c.timeMs, ProxyCollision{0.0, c.active, {}});
        EXPECT_NEAR(gains.positionStiffness, full.positionStiffness * c.scale, 1e-9);
        EXPECT_NEAR(gains.positionDamping, full.positionDamping * c.scale, 1e-9);
        EXPECT_NEAR(gains.rotationStiffness, full.rotationStiffness * c.scale, 1e-9);
        EXPECT_EQ(gains.rotationDamping, full.rotationDamping);
    }
}

TEST_F(NetcarProjectionTest, CollisionMarkerRecordsTheCollisionAndDecays) {
    auto car = makeCar(makeCreation(), {0.0f, 0.5f, 0.0f});
    car->getState().velocity = {5.0f, 0.0f, 0.0f};
    car->getBody()->collisionMarker = 1.0f;
    EXPECT_FLOAT_EQ(car->updateProxyBody(120.0), 0.97f);
    EXPECT_TRUE(car->getProxyCollision().active);
    EXPECT_EQ(car->getProxyCollision().time, 120.0);
    EXPECT_EQ(car->getProxyCollision().velocity, Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(car->updateProxyBody(123.0), 0.94f);
    EXPECT_EQ(car->getProxyCollision().time, 120.0);  // only a fresh marker records
}

TEST_F(NetcarProjectionTest, NearLocalCarTurnsOnPassThroughWithoutUsingTheTimer) {
    auto car = makeCar(makeCreation(), {0.0f, 0.5f, 0.0f});
    CapturedLog log;
    car->updateOverlap({NearbyCar{{6.9, 0.5, 0.0}, {0.0, 0.0, 0.0}}}, 3.0);
    EXPECT_TRUE(car->getCarNear());
    EXPECT_EQ(car->getBody()->getCollisionMeshCategoryBits(0), 0x48u);
    EXPECT_EQ(car->getBody()->getCollisionMeshCollideBits(0), 0x54u);
    EXPECT_EQ(car->getOverlapTimer(), 2.0f);
    EXPECT_TRUE(log.contains("execute netcar overlap overlap_mode true"));

    // Nothing changes: no second switch.
    car->updateOverlap({NearbyCar{{6.9, 0.5, 0.0}, {0.0, 0.0, 0.0}}}, 6.0);
    EXPECT_EQ(countLines(log, "execute netcar overlap"), 1);
}

TEST_F(NetcarProjectionTest, OverlapEndsAfterItsTimerRunsDownWithCarsFarAway) {
    auto car = makeCar(makeCreation(), {0.0f, 0.5f, 0.0f});
    car->getState().valid = true;
    const std::vector<NearbyCar> far{NearbyCar{{50.0, 0.5, 0.0}, {0.0, 0.0, 0.0}}};
    car->updateOverlap({}, 0.0);  // no local car: the timer stays
    EXPECT_EQ(car->getOverlapTimer(), 2.0f);
    for (int i = 0; i < 666; ++i) car->updateOverlap(far, i * 3.0);
    EXPECT_GT(car->getOverlapTimer(), 0.0f);
    car->updateOverlap(far, 1998.0);
    EXPECT_LE(car->getOverlapTimer(), 0.0f);
    EXPECT_FALSE(car->getCollisionsOn());

    CapturedLog log;
    car->updateOverlap(far, 2001.0);
    EXPECT_TRUE(car->getCollisionsOn());
    EXPECT_EQ(car->getBody()->getCollisionMeshCategoryBits(0), 0x08u);
    EXPECT_TRUE(log.contains("execute netcar overlap overlap_mode false"));

    // A stale state refills the budget to a second.
    car->getState().stale = true;
    car->updateOverlap(far, 2004.0);
    EXPECT_NEAR(car->getOverlapTimer(), 1.0f - 0.003f, 1e-6f);
    EXPECT_FALSE(car->getCollisionsOn());
}

TEST_F(NetcarProjectionTest, OverlapSeesTheWorldsLocalCars) {
    auto car = makeCar(makeCreation(), {0.0f, 0.5f, 0.0f});
    car->getState().valid = true;
    world.addCar(std::make_unique<test::SpringBoxCar>(&core(), glm::dvec3(6.9, 0.5, 0.0), 1u));
    car->updateOverlap(world);
    EXPECT_NEAR(car->getMinCarDistance(), 6.9f, 1e-5f);
    EXPECT_TRUE(car->getCarNear());
}

TEST_F(NetcarProjectionTest, TrackerFollowsTheIdealLineAndSearchesAgainWhenLost) {
    AISpline line;
    for (int i = 0; i <= 10; ++i) line.spline.addPoint(glm::dvec3(0.0, 0.0, 10.0 * i));
    line.payloads.assign(11, AISplinePayload{{0.0f, 0.0f, 1.0f}});

    IdealLineTracker tracker;
    tracker.index = 5;  // (0, 0, 50); the car is 8 m back, nearer point 4
    NetcarProjection::findIdealLineIndex({0.0, 0.0, 42.0}, line, tracker);
    EXPECT_EQ(tracker.index, 4);
    tracker.index = 5;
    NetcarProjection::findIdealLineIndex({0.0, 0.0, 44.5}, line, tracker);
    EXPECT_EQ(tracker.index, 5);  // within 50 m^2 of its point: no look back, though point 4 is nearer
    NetcarProjection::findIdealLineIndex({150.0, 0.0, 20.0}, line, tracker);
    EXPECT_EQ(tracker.index, 2);  // more than 100 m away: full search

    auto car = makeCar(makeCreation(), {3.0f, 0.0f, 20.0f});
    car->trackIdealLine(line);
    EXPECT_EQ(car->getTracker().index, 2);
    EXPECT_NEAR(car->getTracker().position, 0.2f, 1e-4f);
    EXPECT_NEAR(car->getTracker().lateralDistance, -3.0f, 1e-3f);  // right of the line
}

TEST_F(NetcarProjectionTest, StrategyPlacesTheLatestGoodUpdateAndMarksLateOnesStale) {
    auto car = createNetcarProjection(makeCreation(), 0);
    car->preStep(0.003f, 0.0, &world);
    car->step(0.003f, 0.0, &core());
    EXPECT_TRUE(car->getState().stale);  // nothing received yet

    NetcarUpdate update;
    update.carIndex = 7;
    update.worldMatrix = glm::translate(Matrix44(1.0f), Vector3(4.0f, 2.0f, 6.0f));
    update.velocity = {0.0f, 0.0f, 12.0f};
    car->onCarUpdate(100.0, update, 0.0);

    CapturedLog log;
    NetcarUpdate broken = update;
    broken.worldMatrix[3][0] = NAN;
    car->onCarUpdate(150.0, broken, 0.0);
    EXPECT_EQ(countLines(log, "Car update for remote7 refused"), 1);

    car->step(0.003f, 200.0, &core());
    const CarPhysicsState& state = car->getState();
    EXPECT_FALSE(state.stale);
    EXPECT_EQ(state.velocity, Vector3(0.0f, 0.0f, 12.0f));
    EXPECT_EQ(getTranslation(state.worldMatrix).x, 4.0f);
    // Settled on the ground: the hubs at the static tyre radius.
    EXPECT_NEAR(getTranslation(state.suspensionMatrices[0]).y, kStaticRadius, 1e-5f);
    EXPECT_NEAR(getTranslation(state.worldMatrix).y, kStaticRadius - kBaseY, 1e-5f);

    car->step(0.003f, 601.0, &core());
    EXPECT_TRUE(car->getState().stale);
}

TEST_F(NetcarProjectionTest, TolpSetUpPutsTheBodyAtTheSpawnPose) {
    NetcarCreationData data = makeCreation();
    data.position = {3.0f, 1.0f, -2.0f};
    auto car = createNetcarProjection(data, 2);
    car->preStep(0.003f, 0.0, &world);
    EXPECT_EQ(car->getBody()->getPosition(), glm::dvec3(3.0, 1.0, -2.0));
}

TEST_F(NetcarProjectionTest, VisualDamagesAreCopiedFromTheFirst) {
    auto car = createNetcarProjection(makeCreation(), 1);
    car->setVisualDamages({0.1f, 0.2f, 0.3f});
    car->setVisualDamages({0.5f});
    EXPECT_EQ(car->getState().visualDamages, (std::vector<float>{0.5f, 0.2f, 0.3f}));
    CarPhysicsState copy;
    car->copyState(copy);
    EXPECT_EQ(copy.visualDamages, car->getState().visualDamages);
    EXPECT_EQ(copy.carId, car->getCarId());
}

}  // namespace
}  // namespace qv
