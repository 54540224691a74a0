// Saving a car's dynamic state into a snapshot and putting it back.
#include "qvPhysicsQX/CarSnapshot.h"

#include "support/CapturedLog.h"

#include <google/protobuf/util/json_util.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

RigidBodySnapshot body(float marker) {
    RigidBodySnapshot snapshot;
    for (size_t i = 0; i < 16; ++i) snapshot.matrix[i] = marker + static_cast<float>(i) / 100.0f;
    snapshot.velocity = {marker, 1.0f, 2.0f};
    snapshot.angularVelocity = {0.5f, marker, 0.0f};
    return snapshot;
}

// A four-wheeled car; every body carries its own marker so misplaced entries show.
CarSnapshotState car(std::array<SuspensionSnapshotKind, 4> kinds, float marker) {
    CarSnapshotState state;
    state.body = body(marker);
    for (size_t i = 0; i < 4; ++i) {
        state.suspensions.push_back({kinds[i], body(marker + 10.0f + static_cast<float>(i)),
                                     body(marker + 20.0f + static_cast<float>(i))});
    }
    state.axleBody = body(marker + 30.0f);
    state.fuelTankBody = body(marker + 40.0f);
    state.drivetrain = {700.0f + marker, 1, 2, 3, 4, 5, 4, 0.9f};
    state.fuel = 50.0f + marker;
    state.ignition = true;
    for (size_t i = 0; i < 4; ++i) {
        TyreSnapshot tyre;
        tyre.grain = marker + static_cast<float>(i);
        tyre.coreTemperature = 80.0f + marker;
        tyre.patchTemperatures = {marker, marker + 1.0f, marker + 2.0f};
        tyre.tread = {marker, marker, marker};
        state.tyres.push_back(tyre);
    }
    state.damageZones = {marker, 1, 2, 3, 4};
    for (auto& brake : state.brakes) brake = {300.0f + marker, 200.0f + marker, 0.5f, marker, marker};
    state.brakeBias = 0.56f;
    state.brakeBiasMin = 0.45f;
    state.brakeBiasMax = 0.65f;
    return state;
}

constexpr auto kOther = SuspensionSnapshotKind::other;
constexpr auto kStrut = SuspensionSnapshotKind::strut;
constexpr auto kArm = SuspensionSnapshotKind::trailingArm;
constexpr auto kAxle = SuspensionSnapshotKind::axle;

TEST(CarSnapshot, SavedLayout) {
    CarSnapshotState struts = car({kStrut, kStrut, kOther, kStrut}, 0.0f);
    ZVKCarSnap saved = saveCarSnapshot(struts);
    EXPECT_EQ(saved.susp_bodies_size(), 4);
    ASSERT_EQ(saved.susp_strut_bodies_size(), 3);
    EXPECT_EQ(saved.susp_strut_bodies(2).matrix().m00(), 23.0f);  // wheel 3's strut
    EXPECT_EQ(saved.susp_arm_bodies_size(), 0);
    EXPECT_EQ(saved.brake_total_torque(), 0.0f);
    EXPECT_FALSE(saved.has_ai());
    EXPECT_EQ(std::vector<float>(saved.damage().susp_level().begin(), saved.damage().susp_level().end()),
              std::vector<float>(4, 0.0f));
    EXPECT_EQ(saved.body().matrix().m33(), 0.15f);
    EXPECT_FLOAT_EQ(saved.brake_bias(), 0.56f);

    // A solid rear axle is written once per wheel; the AI's line is never filled.
    CarSnapshotState axle = car({kArm, kArm, kAxle, kAxle}, 0.0f);
    axle.ai = AIBrakeSnapshot{30.0f, 0.5f, 1.0f, 2.0f, true};
    axle.brakeBiasOverride = 0.6f;
    saved = saveCarSnapshot(axle);
    ASSERT_EQ(saved.susp_axle_bodies_size(), 2);
    EXPECT_EQ(saved.susp_axle_bodies(0).SerializeAsString(), saved.susp_axle_bodies(1).SerializeAsString());
    EXPECT_EQ(saved.susp_arm_bodies_size(), 2);
    ASSERT_TRUE(saved.has_ai());
    EXPECT_TRUE(saved.ai().brake_was_obstacle());
    EXPECT_EQ(saved.ai().current_spline(), 0);
    EXPECT_FLOAT_EQ(saved.brake_bias(), 0.6f);
}

TEST(CarSnapshot, RestorePutsBodiesBackByPosition) {
    const std::array kinds{kStrut, kOther, kStrut, kArm};
    const CarSnapshotState source = car(kinds, 100.0f);
    CarSnapshotState target = car(kinds, 0.0f);
    target.rearBody = body(0.0f);
    ASSERT_TRUE(restoreCarSnapshotBytes(target, saveCarSnapshotBytes(source)));

    EXPECT_EQ(target.body.matrix, source.body.matrix);
    EXPECT_EQ(target.rearBody->matrix, source.body.matrix);  // the second chassis body follows the first
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(target.suspensions[i].body.velocity, source.suspensions[i].body.velocity);
    }
    EXPECT_EQ(target.suspensions[2].extraBody.matrix, source.suspensions[2].extraBody.matrix);
    EXPECT_EQ(target.suspensions[3].extraBody.matrix, source.suspensions[3].extraBody.matrix);
    EXPECT_EQ(target.suspensions[1].extraBody.matrix, body(21.0f).matrix);  // no strut there: untouched
    EXPECT_EQ(target.fuelTankBody.angularVelocity, source.fuelTankBody.angularVelocity);
    EXPECT_EQ(target.drivetrain.engineVelocity, 800.0f);
    EXPECT_EQ(target.drivetrain.gear, 4);
    EXPECT_EQ(target.requestedFuel, 150.0f);
    EXPECT_EQ(target.tyres[3].grain, 103.0f);
    EXPECT_EQ(target.tyres[0].patchTemperatures, source.tyres[0].patchTemperatures);
    EXPECT_EQ(target.damageZones, source.damageZones);
    EXPECT_EQ(target.brakes[2].padWear, 100.0f);
    EXPECT_EQ(target.brakes[2].temperature, 400.0f);

    // Two axle suspensions set the shared axle body twice, the second entry winning.
    CarSnapshotState axleTarget = car({kOther, kOther, kAxle, kAxle}, 0.0f);
    ZVKCarSnap axleSnap = saveCarSnapshot(car({kOther, kOther, kAxle, kAxle}, 100.0f));
    axleSnap.mutable_susp_axle_bodies(1)->mutable_matrix()->set_m00(7.0f);
    ASSERT_TRUE(restoreCarSnapshot(axleTarget, axleSnap));
    EXPECT_EQ(axleTarget.axleBody->matrix[0], 7.0f);
}

TEST(CarSnapshot, CountMismatchesSkipOnlyTheirOwnValues) {
    const std::array kinds{kOther, kOther, kOther, kOther};
    const ZVKCarSnap good = saveCarSnapshot(car(kinds, 100.0f));

    ZVKCarSnap threeTyres = good;
    threeTyres.mutable_tyres_status()->RemoveLast();
    CarSnapshotState target = car(kinds, 0.0f);
    ASSERT_TRUE(restoreCarSnapshot(target, threeTyres));
    EXPECT_EQ(target.tyres[0].grain, 0.0f);

    ZVKCarSnap otherPatches = good;
    otherPatches.mutable_tyres_status(1)->add_patches_temp(9.0f);
    otherPatches.mutable_tyres_status(1)->mutable_tread()->RemoveLast();
    target = car(kinds, 0.0f);
    ASSERT_TRUE(restoreCarSnapshot(target, otherPatches));
    EXPECT_EQ(target.tyres[1].patchTemperatures, (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(target.tyres[1].tread[0], 0.0f);
    EXPECT_EQ(target.tyres[1].grain, 101.0f);
    EXPECT_EQ(target.tyres[1].coreTemperature, 180.0f);

    ZVKCarSnap partial = good;
    partial.mutable_damage()->mutable_zone_level()->RemoveLast();
    partial.mutable_brake_disc_wear()->RemoveLast();
    partial.mutable_brake_core_temps()->Add(1.0f);
    partial.set_brake_bias(0.9f);
    target = car(kinds, 0.0f);
    ASSERT_TRUE(restoreCarSnapshot(target, partial));
    EXPECT_EQ(target.damageZones[0], 0.0f);
    EXPECT_EQ(target.brakes[0].padWear, 0.0f);
    EXPECT_EQ(target.brakes[0].temperature, 300.0f);
    EXPECT_EQ(target.brakes[0].duct, 0.5f);
    EXPECT_FLOAT_EQ(target.brakeBias, 0.65f);
    EXPECT_EQ(target.tyres[2].grain, 102.0f);
}

TEST(CarSnapshot, AIBrakingStateAndElectricCharge) {
    const std::array kinds{kOther, kOther, kOther, kOther};
    CarSnapshotState source = car(kinds, 100.0f);
    source.ai = AIBrakeSnapshot{30.0f, 0.5f, 1.0f, 2.0f, true};
    const ZVKCarSnap saved = saveCarSnapshot(source);

    CarSnapshotState aiCar = car(kinds, 0.0f);
    aiCar.ai = AIBrakeSnapshot{};
    aiCar.ai->targetWasObstacle = true;
    aiCar.electric = true;
    ASSERT_TRUE(restoreCarSnapshot(aiCar, saved));
    EXPECT_EQ(aiCar.ai->targetSpeed, 30.0f);
    EXPECT_EQ(aiCar.ai->speedDifference, 2.0f);
    EXPECT_FALSE(aiCar.ai->targetWasObstacle);
    EXPECT_EQ(aiCar.requestedCharge, 150.0f);
    EXPECT_EQ(aiCar.requestedFuel, 0.0f);

    CarSnapshotState driven = car(kinds, 0.0f);
    ASSERT_TRUE(restoreCarSnapshot(driven, saved));
    EXPECT_FALSE(driven.ai.has_value());
}

TEST(CarSnapshot, SnapshotThatDoesNotFitIsRefusedWhole) {
    const std::array kinds{kStrut, kStrut, kArm, kAxle};
    const ZVKCarSnap good = saveCarSnapshot(car(kinds, 100.0f));
    const std::pair<const char*, std::string> cases[] = {
        {"bytes that do not parse", std::string("\x0a\x05\x01", 3)},
        {"three suspension bodies", [&] {
             ZVKCarSnap s = good;
             s.mutable_susp_bodies()->RemoveLast();
             return s.SerializeAsString();
         }()},
        {"one strut body for two struts", [&] {
             ZVKCarSnap s = good;
             s.mutable_susp_strut_bodies()->RemoveLast();
             return s.SerializeAsString();
         }()},
        {"no arm body", [&] {
             ZVKCarSnap s = good;
             s.clear_susp_arm_bodies();
             return s.SerializeAsString();
         }()},
        {"no axle body", [&] {
             ZVKCarSnap s = good;
             s.clear_susp_axle_bodies();
             return s.SerializeAsString();
         }()},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        CarSnapshotState target = car(kinds, 0.0f);
        const std::string before = saveCarSnapshotBytes(target);
        test::CapturedLog log;
        EXPECT_FALSE(restoreCarSnapshotBytes(target, bytes));
        EXPECT_EQ(saveCarSnapshotBytes(target), before);
        EXPECT_EQ(target.requestedFuel, 0.0f);
        EXPECT_FALSE(log.messages().empty());
    }
    // A car without an axle body needs no axle entries.
    CarSnapshotState noAxle = car(kinds, 0.0f);
    noAxle.axleBody.reset();
    ZVKCarSnap withoutAxles = good;
    withoutAxles.clear_susp_axle_bodies();
    EXPECT_TRUE(restoreCarSnapshot(noAxle, withoutAxles));
}

TEST(CarSnapshot, WorldSnapshotFromJson) {
    const std::array kinds{kOther, kStrut, kOther, kStrut};
    const CarSnapshotState first = car(kinds, 100.0f);
    const CarSnapshotState second = car(kinds, 200.0f);
    const ZVKPhysicsSnap world = saveWorldSnapshot({&first, &second});
    EXPECT_EQ(world.version(), 1);
    ASSERT_EQ(world.cars_size(), 2);
    std::string json;
    ASSERT_TRUE(google::protobuf::util::MessageToJsonString(world, &json).ok());

    CarSnapshotState a = car(kinds, 0.0f);
    CarSnapshotState b = car(kinds, 0.0f);
    ASSERT_TRUE(restoreWorldSnapshot(json, {&a, &b}));
    EXPECT_EQ(a.requestedFuel, 150.0f);
    EXPECT_EQ(b.requestedFuel, 250.0f);

    // Refused as a whole: a car count that differs, text that is not JSON, one car that does not fit.
    CarSnapshotState c = car(kinds, 0.0f);
    EXPECT_FALSE(restoreWorldSnapshot(json, {&c}));
    EXPECT_FALSE(restoreWorldSnapshot("{\"cars\": [", {&c}));
    ZVKPhysicsSnap broken = world;
    broken.mutable_cars(1)->clear_susp_strut_bodies();
    ASSERT_TRUE(google::protobuf::util::MessageToJsonString(broken, &json).ok());
    CarSnapshotState d = car(kinds, 0.0f);
    EXPECT_FALSE(restoreWorldSnapshot(json, {&c, &d}));
    EXPECT_EQ(c.requestedFuel, 0.0f);
    EXPECT_EQ(d.requestedFuel, 0.0f);
}

}  // namespace
}  // namespace qv
