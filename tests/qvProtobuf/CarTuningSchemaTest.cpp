#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CarTuning.pb.h"
#include "Options.pb.h"
#include "qvProtobuf/DescriptorWalk.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using google::protobuf::FieldDescriptor;
using qv::test::bytes;

TEST(CarTuningSchema, FileFrameAndRegistration) {
    const auto* file = TuningPart::descriptor()->file();
    EXPECT_EQ(qv::test::dependencyNames(file),
              (std::vector<std::string>{"Math.proto", "CarData.proto", "LogicScene.proto", "Options.proto"}));
    EXPECT_EQ(file->message_type_count(), 1);
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("CarTuning.proto"), 18);

    const auto* part = TuningPart::descriptor();
    ASSERT_EQ(part->oneof_decl_count(), 1);
    const auto* oneof = part->oneof_decl(0);
    EXPECT_EQ(oneof->name(), "physics_tuning");
    std::vector<int> members;
    for (int i = 0; i < oneof->field_count(); ++i) members.push_back(oneof->field(i)->number());
    EXPECT_EQ(members, (std::vector<int>{1, 2, 3, 4, 5, 6, 36, 35, 7, 34, 8, 9, 30, 31, 32}));
    const FieldDescriptor* kind = part->FindFieldByNumber(201);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->containing_oneof(), nullptr);
    EXPECT_EQ(kind->enum_type()->full_name(), "CarPartType");

    // Nested types that share a name with a car-definition record do not shadow it where the
    // record itself is meant.
    EXPECT_EQ(TuningPart_AeroPackage::descriptor()->field(0)->message_type()->full_name(), "AeroData");
    EXPECT_EQ(TuningPart_PerformanceModeTuning::descriptor()->field(0)->message_type()->full_name(),
              "PerformanceModeData");
    EXPECT_EQ(part->FindFieldByName("engine")->message_type(), TuningPart_EngineData::descriptor());
    EXPECT_EQ(TuningPart_BodyWeightReduction::descriptor()->FindFieldByName("cg_change")->message_type()->full_name(),
              "Vector3Data");

    const auto* suspensions = TuningPart_SuspensionsTuning::descriptor();
    for (int number : {2, 3, 5, 6}) EXPECT_TRUE(suspensions->IsReservedNumber(number)) << number;
    EXPECT_FALSE(suspensions->IsReservedNumber(4));
}

// Every path names a content file of one extension and may be empty; nothing else has options.
TEST(CarTuningSchema, PathFieldsCarryContentPathOptions) {
    qv::test::forEachField(TuningPart::descriptor()->file(), [](const FieldDescriptor* field) {
        SCOPED_TRACE(field->full_name());
        if (field->type() != FieldDescriptor::TYPE_STRING) {
            EXPECT_EQ(qv::test::optionCount(field), 0);
            return;
        }
        const auto& options = field->options();
        EXPECT_EQ(qv::test::optionCount(field), 3);
        EXPECT_EQ(options.GetExtension(stringSubtype), StringSubtype_ContentPath);
        EXPECT_TRUE(options.GetExtension(isNullable));
        EXPECT_EQ(options.GetExtension(pathExtension).rfind('.', 0), 0u);
    });
    auto extensionOf = [](const google::protobuf::Descriptor* message, const char* field) {
        return message->FindFieldByName(field)->options().GetExtension(pathExtension);
    };
    EXPECT_EQ(extensionOf(TuningPart_BrakesData::descriptor(), "rear_path"), ".brakes");
    EXPECT_EQ(extensionOf(TuningPart_BrakeSystemData::descriptor(), "path"), ".brakesystem");
    EXPECT_EQ(extensionOf(TuningPart_ElectronicsData::descriptor(), "path"), ".carelectronics");
    EXPECT_EQ(extensionOf(TuningPart_EngineData::descriptor(), "path"), ".carengine");
    EXPECT_EQ(extensionOf(TuningPart_SetupLimitsData::descriptor(), "path"), ".carsetuplimits");
    EXPECT_EQ(extensionOf(TuningPart_SuspensionsGeometryTuning::descriptor(), "geometry_path_rear"), ".suspension");
}

TEST(CarTuningSchema, OneMemberAtATime) {
    TuningPart part;
    part.mutable_engine()->set_path("a.carengine");
    part.set_car_part_type(CarPartType_Exterior_Body);
    EXPECT_EQ(part.physics_tuning_case(), TuningPart::kEngine);

    // Reaching for another member clears the first; car_part_type stays.
    part.mutable_wing()->set_wing_index_override(5);
    EXPECT_EQ(part.physics_tuning_case(), TuningPart::kWing);
    EXPECT_FALSE(part.has_engine());
    EXPECT_EQ(part.engine().path(), "");
    EXPECT_EQ(part.car_part_type(), CarPartType_Exterior_Body);

    // Of two members on the wire the later one wins.
    TuningPart parsed;
    ASSERT_TRUE(parsed.ParseFromString(bytes({0x12, 0x03, 0x0A, 0x01, 'e', 0xF2, 0x01, 0x03, 0x0A, 0x01, 's'})));
    EXPECT_EQ(parsed.physics_tuning_case(), TuningPart::kSetup);
    EXPECT_EQ(parsed.setup().path(), "s");
    EXPECT_FALSE(parsed.has_engine());

    parsed.clear_physics_tuning();
    EXPECT_EQ(parsed.physics_tuning_case(), TuningPart::PHYSICS_TUNING_NOT_SET);
    EXPECT_EQ(parsed.SerializeAsString(), "");

    // A member that is set but empty is still written, so the part keeps its kind.
    TuningPart empty;
    empty.mutable_setup_limits();
    EXPECT_EQ(empty.SerializeAsString(), bytes({0xFA, 0x01, 0x00}));

    EXPECT_FALSE(TuningPart().ParseFromString(bytes({0x32, 0x03, 0x12, 0x01, 0xFF})));  // brakes.rear_path
}

TEST(CarTuningSchema, ProtocFixtureRoundTrips) {
    qv::test::expectProtocRoundTrip("TuningPart", "CarTuning.proto", R"pb(
        suspensions { coilover_path_front: "content/cars/a/front.coilover" }
        car_part_type: CarPartType_Exterior_Body
    )pb");
    qv::test::expectProtocRoundTrip("TuningPart", "CarTuning.proto", R"pb(
        wing { path: "content/cars/a/rear.wing" wing_index_override: 2 }
    )pb");
}

}  // namespace
