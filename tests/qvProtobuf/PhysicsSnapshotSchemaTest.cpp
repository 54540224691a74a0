#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/json_util.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsSnapshot.pb.h"
#include "qvProtobuf/DescriptorWalk.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using google::protobuf::FieldDescriptor;
using qv::test::bytes;
using qv::test::floatBytes;

TEST(PhysicsSnapshotSchema, FileFrameAndRegistration) {
    const auto* file = ZVKCarSnap::descriptor()->file();
    EXPECT_EQ(qv::test::dependencyNames(file), (std::vector<std::string>{"Math.proto"}));
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("PhysicsSnapshot.proto"), 7);
    EXPECT_EQ(ZVKRigidBodySnap::descriptor()->FindFieldByName("matrix")->message_type()->full_name(), "MatrixData");
    qv::test::forEachField(file, [](const FieldDescriptor* field) {
        EXPECT_EQ(qv::test::optionCount(field), 0) << field->full_name();
    });
}

TEST(PhysicsSnapshotSchema, FloatListsArePacked) {
    ZVKCarSnap snap;
    snap.add_brake_temps(300.0f);
    snap.add_brake_temps(310.0f);
    auto* tyre = snap.add_tyres_status();
    tyre->add_tread(1.0f);
    EXPECT_EQ(snap.SerializeAsString(), bytes({0x3A, 0x06, 0x52, 0x04}) + floatBytes(1.0f) + bytes({0x5A, 0x08}) +
                                            floatBytes(300.0f) + floatBytes(310.0f));

    ZVKDamageSnap damage;
    ASSERT_TRUE(damage.ParseFromString(bytes({0x0D}) + floatBytes(0.5f) + bytes({0x0D}) + floatBytes(0.25f)));
    EXPECT_EQ(damage.zone_level_size(), 2);
}

// Whole-world snapshots are read from JSON text with the schema's own field names.
TEST(PhysicsSnapshotSchema, WorldSnapshotReadsFromJsonWithSchemaNames) {
    ZVKPhysicsSnap world;
    const auto status = google::protobuf::util::JsonStringToMessage(
        R"({"version": 1, "cars": [{"fuel": 40.5, "is_engine_ignition_on": true,
            "susp_strut_bodies": [{"velocity": {"x": 1}}], "tyres_status": [{"marblesLevel": 0.25, "patches_temp": [80, 81]}],
            "damage": {"zone_level": [0, 0, 0.5, 0, 0.5]}, "drivetrain": {"drive_vel_2": 12}}]})",
        &world);
    ASSERT_TRUE(status.ok()) << status.ToString();
    ASSERT_EQ(world.cars_size(), 1);
    const auto& car = world.cars(0);
    EXPECT_EQ(car.fuel(), 40.5f);
    EXPECT_TRUE(car.is_engine_ignition_on());
    EXPECT_EQ(car.susp_strut_bodies(0).velocity().x(), 1.0f);
    EXPECT_EQ(car.tyres_status(0).marbleslevel(), 0.25f);
    EXPECT_EQ(car.tyres_status(0).patches_temp_size(), 2);
    EXPECT_EQ(car.damage().zone_level_size(), 5);
    EXPECT_EQ(car.drivetrain().drive_vel_2(), 12.0f);
}

TEST(PhysicsSnapshotSchema, ProtocFixtureRoundTrips) {
    qv::test::expectProtocRoundTrip("ZVKCarSnap", "PhysicsSnapshot.proto", R"pb(
        body { matrix { m00: 1 m11: 1 m22: 1 m30: 10 m31: 0.5 m32: -4 m33: 1 } velocity { z: 30 } angular_velocity { y: 0.1 } }
        susp_bodies {} susp_bodies { velocity { x: 1 } }
        drivetrain { engine_vel: 600 current_gear_index: 3 engine_life_left: 0.9 drive_vel_2: 5 }
        fuel: 40
        ai { brake_target_speed: 22 brake_was_obstacle: true brake_speed_diff: -3 }
        tyres_status { grain: 0.1 patches_temp: [ 80, 81, 82 ] core_temp: 85 tread: [ 1, 1, 0.9 ] inflation: 1 }
        is_engine_ignition_on: true
        damage { zone_level: [ 0, 0.2, 0, 0, 0.2 ] susp_level: [ 0, 0, 0, 0 ] }
        brake_temps: [ 300, 300, 250, 250 ]
        brake_bias: 0.58
        brake_disc_wear: [ 0.1, 0.1, 0.2, 0.2 ]
        susp_axle_bodies { velocity { x: 2 } }
    )pb");
}

}  // namespace
