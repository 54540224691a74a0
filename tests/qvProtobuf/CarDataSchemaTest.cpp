#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CarData.pb.h"
#include "Options.pb.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using qv::test::bytes;
using qv::test::floatBytes;

const google::protobuf::FileDescriptor& carDataFile() {
    return *CarData::descriptor()->file();
}

TEST(CarDataSchema, FileFrameAndDeclarationOrder) {
    const auto& file = carDataFile();
    EXPECT_EQ(file.package(), "");
    ASSERT_EQ(file.dependency_count(), 3);
    EXPECT_EQ(file.dependency(0)->name(), "Math.proto");
    EXPECT_EQ(file.dependency(1)->name(), "Options.proto");
    EXPECT_EQ(file.dependency(2)->name(), "CarSetup.proto");

    const std::vector<std::string> enums = {"SuspensionTypeEnum", "EBBMode",        "TractionType",
                                            "DifferentialType",   "KersAttachment", "DRSWingConnectionMode"};
    std::vector<std::string> declaredEnums;
    for (int i = 0; i < file.enum_type_count(); ++i) declaredEnums.push_back(file.enum_type(i)->name());
    EXPECT_EQ(declaredEnums, enums);

    const std::vector<std::string> messages = {
        "PhysicsDebugUiPage", "PhysicsDebugUIData", "DynamicControllerStageData", "DynamicControllerData",
        "WingControllerData", "DownforceControllerData", "Damper2WayData", "DamperController2WayData",
        "PolyFit3Data", "PolyFit5Data", "DamperLutData", "DamperVariantProto", "DamperControllerData",
        "DampersController", "DampersData", "DamperCurvesList", "ARBData", "BumpStopData", "CoiloverData",
        "DoubleWishBoneData", "DoubleWishBoneCoiloverData", "TrailingArmData", "StrutSuspensionData",
        "AxleSuspensionData", "MultiLinkSuspensionData", "SuspensionLink", "SuspensionArm",
        "MultiLinkSuspensionNewData", "StrutMultiLinkSuspensionData", "SuspensionDamageData", "BasicSuspensionData",
        "SuspensionGeometryData", "SuspensionsData", "EngineMapData", "StartECUAssistData", "TurboData",
        "EngineDamageData", "EngineData", "PushToPassData", "BrakeDiscData", "BrakesData", "ERSCockpit",
        "ERSFrontMotors", "ERSData", "GearData", "DifferentialData", "AWDDifferentialsData",
        "DownshiftProtectionData", "AutoBlipData", "AWDVectoringClutch", "AutoClutchData", "AutoShifterData",
        "GearBoxData", "ClutchData", "DrivetrainData", "SteeringSystemData", "EDLData", "ABSSettingsData", "ABSData",
        "TractionControlSettingsData", "TCData", "ESPSettingsData", "ESPData", "ElectronicsData",
        "DRSWingConnectionData", "DRSData", "GeneralCarData", "SteerControlsData", "BoxColliderData", "WingData",
        "DownForceData", "AeroData", "TurboSettings", "PerformanceModeData", "BatteryProtoData", "CarData"};
    std::vector<std::string> declaredMessages;
    for (int i = 0; i < file.message_type_count(); ++i) declaredMessages.push_back(file.message_type(i)->name());
    EXPECT_EQ(declaredMessages, messages);
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("CarData.proto"), 76);
}

TEST(CarDataSchema, ReservedNumbers) {
    struct Case {
        const Descriptor* message;
        std::vector<int> reserved;
        std::vector<int> free;
    };
    const Case cases[] = {
        {CarData::descriptor(), {13, 28}, {17, 31}},
        {GeneralCarData::descriptor(), {3, 7}, {17}},
        {SteerControlsData::descriptor(), {6}, {7}},
        {PhysicsDebugUiPage::descriptor(), {1}, {4}},
        {DamperControllerData::descriptor(), {1, 9, 17}, {18, 19}},
        {DrivetrainData::descriptor(), {3, 4, 9, 14, 16, 38}, {1, 40}},
        {SuspensionsData::descriptor(), {1, 5, 6, 10, 16, 26, 27}, {7, 28}},
        {EngineData::descriptor(), {11, 13}, {35}},
        {ESPSettingsData::descriptor(), {}, {7, 9}},
        {WingData::descriptor(), {}, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message->name());
        for (int number : c.reserved) {
            EXPECT_TRUE(c.message->IsReservedNumber(number)) << number;
            EXPECT_EQ(c.message->FindFieldByNumber(number), nullptr) << number;
        }
        for (int number : c.free) {
            EXPECT_FALSE(c.message->IsReservedNumber(number)) << number;
            EXPECT_EQ(c.message->FindFieldByNumber(number), nullptr) << number;
        }
    }
    // Every reserved number of the drivetrain is a range of its own.
    EXPECT_EQ(DrivetrainData::descriptor()->reserved_range_count(), 31);
}

// Every path names a content file; the extension table of the car's content files.
TEST(CarDataSchema, ContentPaths) {
    std::map<std::string, int> fieldsByExtension;
    int stringFieldsOfCarData = 0;
    int formats = 0;
    for (int m = 0; m < carDataFile().message_type_count(); ++m) {
        const Descriptor* message = carDataFile().message_type(m);
        for (int f = 0; f < message->field_count(); ++f) {
            const FieldDescriptor* field = message->field(f);
            const auto& options = field->options();
            if (message == CarData::descriptor() && field->type() == FieldDescriptor::TYPE_STRING) {
                ++stringFieldsOfCarData;
            }
            if (options.HasExtension(format)) {
                ++formats;
                EXPECT_EQ(options.GetExtension(format), "%.5f") << field->full_name();
            }
            if (!options.HasExtension(pathExtension)) {
                EXPECT_FALSE(options.HasExtension(stringSubtype)) << field->full_name();
                continue;
            }
            SCOPED_TRACE(field->full_name());
            EXPECT_EQ(field->type(), FieldDescriptor::TYPE_STRING);
            EXPECT_EQ(options.GetExtension(stringSubtype), StringSubtype_ContentPath);
            EXPECT_TRUE(options.HasExtension(stringSubtype));
            EXPECT_EQ(options.GetExtension(isNullable), field->full_name() != "CarData.colliderMesh");
            ++fieldsByExtension[options.GetExtension(pathExtension)];
        }
    }
    const std::map<std::string, int> expected = {
        {".cargeneral", 1}, {".carengine", 1},      {".turbo", 1},      {".drivetrain", 1},     {".gearbox", 1},
        {".clutch", 1},     {".brakesystem", 1},    {".brakes", 2},     {".carelectronics", 1}, {".wing", 1},
        {".surface3d", 3},  {".coilover", 2},       {".suspension", 2}, {".dampercurves", 1},   {".tyre", 2},
        {".carsetup", 3},   {".carsetuplimits", 1}, {".aicardata", 1},  {".mesh", 1},           {".curve", 25}};
    EXPECT_EQ(fieldsByExtension, expected);
    EXPECT_EQ(stringFieldsOfCarData, 16);
    EXPECT_GT(formats, 0);
}

// The outputs of composition are hidden from editing; so are none of the general and electronics records.
TEST(CarDataSchema, ComposedCopiesAreHiddenInEditors) {
    const std::pair<const Descriptor*, std::vector<std::string>> hidden[] = {
        {CarData::descriptor(), {"drivetrain", "gearbox", "clutch", "engine", "brakes"}},
        {EngineData::descriptor(), {"turbos"}},
        {BrakesData::descriptor(), {"frontBrakeCompounds", "rearBrakeCompounds"}},
        {AeroData::descriptor(), {"wings", "fins"}},
        {SuspensionsData::descriptor(),
         {"coilover_front", "coilover_rear", "suspension_geometry_front", "suspension_geometry_rear"}},
    };
    for (const auto& [message, names] : hidden) {
        for (const std::string& name : names) {
            const FieldDescriptor* field = message->FindFieldByName(name);
            ASSERT_NE(field, nullptr) << name;
            EXPECT_TRUE(field->options().GetExtension(hideInEditor)) << field->full_name();
        }
    }
    for (const char* name : {"general", "electronics", "suspensions", "aero"}) {
        EXPECT_FALSE(CarData::descriptor()->FindFieldByName(name)->options().HasExtension(hideInEditor)) << name;
    }
}

TEST(CarDataSchema, SuspensionKindsAreSeparateOptionalMembers) {
    const Descriptor* geometry = SuspensionGeometryData::descriptor();
    EXPECT_EQ(geometry->oneof_decl_count(), 0);
    ASSERT_EQ(geometry->field_count(), 9);
    for (int i = 1; i < geometry->field_count(); ++i) {
        EXPECT_TRUE(geometry->field(i)->options().GetExtension(explicitCreate)) << geometry->field(i)->name();
    }
    EXPECT_FALSE(geometry->field(0)->options().HasExtension(explicitCreate));

    SuspensionGeometryData both;
    both.mutable_strut();
    both.mutable_dw_data();
    SuspensionGeometryData parsed;
    ASSERT_TRUE(parsed.ParseFromString(both.SerializeAsString()));
    EXPECT_TRUE(parsed.has_strut() && parsed.has_dw_data());
}

TEST(CarDataSchema, DamperVariantIsAChoice) {
    const auto* choice = DamperVariantProto::descriptor()->FindOneofByName("type");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->field_count(), 4);

    PolyFit3Data cubic;
    cubic.set_a1(1.0f);
    PolyFit5Data quintic;
    quintic.set_k(2.0f);
    const std::string poly3 = bytes({0x0A, 0x05}) + cubic.SerializeAsString();
    const std::string poly5 = bytes({0x12, 0x05}) + quintic.SerializeAsString();
    DamperVariantProto variant;
    ASSERT_TRUE(variant.ParseFromString(poly3 + poly5));
    EXPECT_EQ(variant.type_case(), DamperVariantProto::kPoly5);
    EXPECT_EQ(static_cast<int>(DamperVariantProto::kDamperLutData), 4);
    variant.clear_type();
    EXPECT_EQ(variant.type_case(), DamperVariantProto::TYPE_NOT_SET);
}

TEST(CarDataSchema, ControllerInputNumbering) {
    const auto* input = DynamicControllerStageData::Input_descriptor();
    ASSERT_EQ(input->value_count(), 31);
    EXPECT_EQ(input->value(7)->name(), "Gear");
    for (int i = 8; i < 12; ++i) EXPECT_EQ(input->value(i)->number(), 25 + (i - 8)) << input->value(i)->name();
    EXPECT_EQ(input->value(12)->name(), "SlipAngleFrontAVG");
    EXPECT_EQ(input->FindValueByNumber(8), nullptr);
    EXPECT_EQ(input->FindValueByNumber(9), nullptr);

    // The same input names carry different numbers in the three chains.
    EXPECT_EQ((std::vector<int>{DynamicControllerStageData::LatG, WingControllerData::LatG,
                                DownforceControllerData::LatG}),
              (std::vector<int>{3, 3, 4}));
    EXPECT_EQ((std::vector<int>{DynamicControllerStageData::Speed, WingControllerData::Speed,
                                DownforceControllerData::Speed}),
              (std::vector<int>{6, 6, 7}));
    EXPECT_EQ((std::vector<int>{DynamicControllerStageData::SusTravelLR, WingControllerData::SusTravelLR,
                                DownforceControllerData::SusTravelLR}),
              (std::vector<int>{23, 7, 8}));
    EXPECT_EQ(DownforceControllerData::MultClGain, 6);
    EXPECT_EQ(PhysicsDebugUiPage::Page_Count, 20);
    EXPECT_EQ(TorqueVectoring, 5);
    EXPECT_EQ(AWDF, 4);
    EXPECT_EQ(ebbDynamicControllerRelative, 3);
    EXPECT_EQ(SuspensionType_StrutMultilink, 6);
}

TEST(CarDataSchema, FieldsWrittenInNumberOrder) {
    CarData car;
    car.set_screenname("a");
    car.set_general_path("b");
    EXPECT_EQ(car.SerializeAsString(), bytes({0xCA, 0x0C, 0x01, 'b', 0xD2, 0x0C, 0x01, 'a'}));

    GeneralCarData general;
    general.set_screenname("c");
    general.set_totalmass(1000.0f);
    EXPECT_EQ(general.SerializeAsString(), bytes({0x0D}) + floatBytes(1000.0f) + bytes({0x12, 0x01, 'c'}));

    AWDDifferentialsData differentials;
    differentials.mutable_centerdiff();
    differentials.mutable_reardiff();
    EXPECT_EQ(differentials.SerializeAsString(), bytes({0x12, 0x00, 0x1A, 0x00}));

    CarData withSystems;
    withSystems.mutable_drs();
    withSystems.mutable_ers();
    EXPECT_EQ(withSystems.SerializeAsString(), bytes({0x72, 0x00, 0x7A, 0x00}));
}

TEST(CarDataSchema, ProtocRoundTrip) {
    qv::test::expectProtocRoundTrip("CarData", "CarData.proto", R"(
        screenName: "Test car"
        general { screenName: "Test" totalMass: 1250.5 tankPosition { x: 0.1 y: -0.2 z: 0.3 }
                  bodyMeshOffset { position { y: 0.5 } } }
        general_path: "cars/test/general.cargeneral"
        suspensions {
          wheel_base: 2.6
          coilover_front { springRate: 120000 damper { lut_list: "d.dampercurves" slow { bump: 3000 rebound: 6000 } }
                           bumpStopUp { Range: 0.05 Gamma: 2 } rod_controllers { name: "rod" } }
          suspension_geometry_front { basic_data { staticCamber: -2.5 } dW_data { carTopFront { x: -0.3 } } }
          heaveSprings { springRate: 1 }
          heaveSprings { }
          dampers_controller { wheel_gain: 1 front { base { poly3 { a1: 1 } } max { damper_lut_data { bump_lut: "b.curve" } } } }
          has_dampers_cockpit_setting: true
        }
        drivetrain { tractionType: AWD differential_data { type: EpicyclicTorsen front_share: 0.4 }
                     awd_clutches { position: 3 preload: 10 controllers { stages { inputVar: Const constValue: 1 } } }
                     stiffness: 1000 has_cockpit_controls: true }
        gearbox { gears { name: "N" } gears { name: "1" ratio: 3.2 } autoshifter { up: 7000 down_rpm_threshold: -5 } }
        clutch { clutch_curve: "clutch.curve" }
        engine {
          engine_type: electric_motor
          maps { type: cervone powerMult: 1 }
          limiter: 8000
          hysteresis_RPM: -50
          turbos_to_load: "a.turbo"
          turbos_to_load: "b.turbo"
          turboControllers { name: "boost" stages { inputVar: SlipRatioFrontAVG combinatorMode: Mult lut: "c.curve" } }
          battery_data { capacity_Kwh: 50 }
        }
        brakes { ebbMode: ebbDynamicControllerRelative front_compound_path: "f.brakes" front_compound_path: ""
                 frontBrakeCompounds { padThickness: 30 } }
        electronics { TC { hasTC2: true settings { minSlipRatio: 0.1 } } ESP { settings { min_steer_gain: 0.5 } } }
        frontTyreCompounds: "soft.tyre"
        aero { wings_path: "front.wing"
               downforces { damage_CL: [1, 2, 3, 4, 5] downforce_controllers { combinator_mode: MultClGain input: Yaw } } }
        drs { wing_connections { mode: UseAngle connected_wing: 2 angle: 12 } }
        ers { powerControllersRear { name: "r" } frontMotors { torqueVectoringBias: 0.5 } }
        colliderMesh: "c.mesh"
        ai_setup: "ai.carsetup"
        performance_modes { performance_mode_name: "Quali" electronics_settings { tc1: 2 } turbo_settings { boost_lv: 110 } }
        ai_car_data: "x.aicardata")");
}

}  // namespace
