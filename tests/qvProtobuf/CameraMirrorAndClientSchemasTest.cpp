// CameraProperties, Mirrors, ClientCommandsUtil, RuntimeStats and GamePlatformData.

#include <google/protobuf/any.pb.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraProperties.pb.h"
#include "ClientCommandsUtil.pb.h"
#include "GamePlatformData.pb.h"
#include "Mirrors.pb.h"
#include "Options.pb.h"
#include "RuntimeStats.pb.h"
#include "qvProtobuf/RecordSchemaTestSupport.h"

namespace {

using qv::test::declaredNumbers;
using qv::test::fromHex;
using qv::test::wireOf;

TEST(CameraPropertiesSchema, DeclaresTheTwoHalvesInFileOrder) {
    const auto* file = CameraData::descriptor()->file();
    EXPECT_EQ(qv::test::enumNames(file),
              (std::vector<std::string>{"CameraModeType", "CameraSetTag", "DrivableCameraType"}));
    EXPECT_EQ(qv::test::messageNames(file),
              (std::vector<std::string>{"MovementCameraSettings", "CameraSettings", "CameraBaseData", "CamTVData",
                                        "SpringModeSettings", "TVCamSettings", "CamSeqData", "CameraData",
                                        "CameraAdditionalData", "CarCameraInfo", "DrivableCameraUserSettings",
                                        "OnboardCameraUserSettings", "CarCameraUserSettings",
                                        "CinematicCameraSettings", "FreeCameraSettings"}));
    EXPECT_EQ(declaredNumbers(CameraSettings::descriptor()),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 19, 14, 18, 15, 16, 17, 20}));
    EXPECT_EQ(declaredNumbers(CameraBaseData::descriptor()),
              (std::vector<int>{2, 21, 13, 9, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(declaredNumbers(CameraData::descriptor()), (std::vector<int>{2, 11, 14, 12, 15, 16, 13}));
    EXPECT_EQ(declaredNumbers(CamSeqData::descriptor()), (std::vector<int>{1, 5, 2, 3, 4}));
    EXPECT_EQ(declaredNumbers(OnboardCameraUserSettings::descriptor()), (std::vector<int>{2}));

    const auto& fov = CameraBaseData::descriptor()->FindFieldByName("fov")->options();
    EXPECT_FLOAT_EQ(fov.GetExtension(limit_max), 500.0f);
    EXPECT_FLOAT_EQ(fov.GetExtension(precision), 0.1f);
    EXPECT_TRUE(CameraSettings::descriptor()->FindFieldByName("version")->options().GetExtension(hideInEditor));
    EXPECT_FALSE(
        CameraSettings::descriptor()->FindFieldByName("onboard_movement")->options().HasExtension(hideInEditor));
}

TEST(CameraPropertiesSchema, TagsArePackedAndReadOneByOne) {
    CameraData camera;
    camera.add_tags(CameraSetTag_Mixed);
    camera.add_tags(CameraSetTag_VROnly);
    EXPECT_EQ(wireOf(camera), "6A 02 00 04");

    CameraData unpacked;
    ASSERT_TRUE(unpacked.ParseFromString(fromHex("68 04 68 09")));
    ASSERT_EQ(unpacked.tags_size(), 2);
    EXPECT_EQ(unpacked.tags(1), 9);
    EXPECT_EQ(wireOf(unpacked), "6A 02 04 09");
}

// The per-car maps of the user files: entry names, and a key met twice keeps its last entry.
TEST(UserSettingsMaps, KeyMetTwiceKeepsTheLastEntry) {
    struct Case {
        google::protobuf::Message* message;
        const char* field;
        const char* entry;
        const char* hex;  // key "c" twice; only the second value is filled
    };
    DrivableCameraUserSettings drivable;
    OnboardCameraUserSettings onboard;
    CarMirrorsUserSettings mirrors;
    const std::vector<Case> cases = {
        {&drivable, "mapCarCameraData", "DrivableCameraUserSettings.MapCarCameraDataEntry",
         "12 05 0A 01 63 12 00 12 0B 0A 01 63 12 06 1A 04 00 00 48 42"},
        {&onboard, "mapCarCameraData", "OnboardCameraUserSettings.MapCarCameraDataEntry",
         "12 05 0A 01 63 12 00 12 0B 0A 01 63 12 06 1A 04 00 00 48 42"},
        {&mirrors, "mapCarMirrorData", "CarMirrorsUserSettings.MapCarMirrorDataEntry",
         "0A 05 0A 01 63 12 00 0A 09 0A 01 63 12 04 0A 02 08 02"},
    };
    for (const auto& c : cases) {
        const auto* field = c.message->GetDescriptor()->FindFieldByName(c.field);
        ASSERT_NE(field, nullptr) << c.entry;
        EXPECT_TRUE(field->is_map());
        EXPECT_EQ(field->message_type()->full_name(), c.entry);
        ASSERT_TRUE(c.message->ParseFromString(fromHex(c.hex))) << c.entry;
    }
    ASSERT_EQ(drivable.mapcarcameradata().size(), 1u);
    EXPECT_EQ(drivable.mapcarcameradata().at("c").fovs(0), 50.0f);
    ASSERT_EQ(onboard.mapcarcameradata().size(), 1u);
    EXPECT_EQ(onboard.mapcarcameradata().at("c").fovs_size(), 1);
    ASSERT_EQ(mirrors.mapcarmirrordata().size(), 1u);
    EXPECT_EQ(mirrors.mapcarmirrordata().at("c").mirrors(0).type(), CarMirrorInfo_Type_Right);
}

TEST(ClientSchemas, SerialiseToTheirGoldenBytes) {
    PhysicsRuntimeStats physics;
    physics.add_steptimes(1);
    physics.add_steptimes(2);
    physics.set_debuggametimemultiplier(1.0);
    CarMirrorInfo mirror;
    mirror.set_is_disabled(true);
    mirror.set_type(CarMirrorInfo_Type_Left);
    FreeCameraSettings free;
    free.set_roll_deg(1.0f);
    EXPECT_EQ(wireOf(physics), "19 00 00 00 00 00 00 F0 3F 32 02 01 02");
    EXPECT_EQ(wireOf(mirror), "08 01 68 01");
    EXPECT_EQ(wireOf(free), "2D 00 00 80 3F");
    EXPECT_EQ(wireOf(GameRuntimeStats()), "");
    EXPECT_EQ(wireOf(AudioRuntimeStats()), "");
}

TEST(GamePlatformSchema, EmptyMessagesKeepForeignBytesAsUnknownFields) {
    GamePlatform platform;
    GamePlatform_AcquireAuthTokenRequest request;
    for (google::protobuf::Message* message : {static_cast<google::protobuf::Message*>(&platform),
                                               static_cast<google::protobuf::Message*>(&request)}) {
        EXPECT_EQ(wireOf(*message), "");
        ASSERT_TRUE(message->ParseFromString(fromHex("08 01 12 01 41")));
        EXPECT_EQ(wireOf(*message), "08 01 12 01 41");
    }
    GamePlatform_OnAuthTokenResponse response;
    response.set_auth_token("0A1B");
    response.set_success(true);
    EXPECT_EQ(wireOf(response), "0A 04 30 41 31 42 10 01");

    std::vector<int> valid;
    for (int number = 0; number <= 9; ++number) {
        if (GamePlatform_PlayerIdType_IsValid(number)) valid.push_back(number);
    }
    EXPECT_EQ(valid, (std::vector<int>{0, 1, 2, 3, 7, 8}));
}

TEST(ClientCommandsUtilSchema, PresetPacksItsSettingsAndResponsesStayOpen) {
    GameRuntimeStats stats;
    stats.set_fps(60.0f);
    SettingsPreset preset;
    preset.set_version(3);
    preset.mutable_settings()->PackFrom(stats);
    SettingsPreset back;
    ASSERT_TRUE(back.ParseFromString(preset.SerializeAsString()));
    EXPECT_EQ(back.settings().type_url(), "type.googleapis.com/GameRuntimeStats");
    GameRuntimeStats unpacked;
    ASSERT_TRUE(back.settings().UnpackTo(&unpacked));
    EXPECT_EQ(unpacked.fps(), 60.0f);

    EXPECT_EQ(qv::test::valueNumbers(ClientCommandsResponse_descriptor()),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 25, 26, 27, 50, 51, 98, 99, 100}));
    EXPECT_FALSE(ClientCommandsResponse_IsValid(6));
    EXPECT_EQ(GameModeType_Name(GameModeType_INSTANT_RACE), "GameModeType_INSTANT_RACE");
    EXPECT_EQ(qv::test::enumNames(SettingsPreset::descriptor()->file()),
              (std::vector<std::string>{"ClientCommandsMode", "ClientCommandsResponse", "GameModeType", "InitialGrip",
                                        "SeasonDefinitionType"}));
}

}  // namespace
