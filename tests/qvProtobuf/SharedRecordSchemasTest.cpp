// Leaderboards, RatingData, NetcodeData, Mesh and AiCarData: wire form and declaration order.

#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AiCarData.pb.h"
#include "Leaderboards.pb.h"
#include "Mesh.pb.h"
#include "NetcodeData.pb.h"
#include "Options.pb.h"
#include "RatingData.pb.h"
#include "qvProtobuf/RecordSchemaTestSupport.h"

namespace {

using qv::test::declaredNumbers;
using qv::test::fromHex;
using qv::test::hexOf;
using qv::test::nestedTypeNames;
using qv::test::wireOf;

struct Golden {
    const char* what;
    std::function<std::string()> wire;
    const char* hex;
};

TEST(SharedRecordSchemas, SerialiseToTheirGoldenBytes) {
    const std::vector<Golden> cases = {
        {"combo", [] {
             ComboIdentifier combo;
             combo.set_track_layout_id(3);
             combo.set_car_mechanical_id(200);
             return wireOf(combo);
         },
         "08 03 10 C8 01"},
        {"event params: combo before type and integer id", [] {
             Leaderboards_EventParams params;
             params.mutable_combo()->set_track_layout_id(3);
             params.mutable_combo()->set_car_mechanical_id(200);
             params.set_event_type(Leaderboards_EventParams_EventType_LeaderboardEventType_Hotstint);
             params.set_event_int_id(17);
             return wireOf(params);
         },
         "12 05 08 03 10 C8 01 18 02 20 11"},
        {"hot-lap splits packed", [] {
             Leaderboards_HotlapLap lap;
             for (int split : {1, 2, 200}) lap.add_splits(split);
             return wireOf(lap);
         },
         "12 04 01 02 C8 01"},
        {"entry: two-byte tags, ten-byte negative", [] {
             Leaderboards_Entry entry;
             entry.set_has_ghost(true);
             entry.set_gap_time_ms(-250);
             return wireOf(entry);
         },
         "80 02 01 C8 02 86 FE FF FF FF FF FF FF FF 01"},
        {"report: field 99 last", [] {
             Leaderboards_Report report;
             report.set_event_id(1);
             report.mutable_event_pguid()->set_a(5);
             return wireOf(report);
         },
         "08 01 9A 06 02 08 05"},
        {"empty report", [] { return wireOf(Leaderboards_Report()); }, ""},
        {"car-control rating", [] {
             CarControlRatingState state;
             state.set_loaded_side(0.5f);
             state.set_is_abs_active(true);
             return wireOf(state);
         },
         "35 00 00 00 3F A0 01 01"},
        {"rating with empty car control", [] {
             CarRatingState rating;
             rating.mutable_carcontrol();
             return wireOf(rating);
         },
         "0A 00"},
        {"netcar switch for one car", [] {
             ReplaceNetcarImplementationCmd command;
             command.set_netcar_implementation(ReplaceNetcarImplementationCmd_NetcarImplementation_ZvkPort);
             command.mutable_car_id()->set_a(5);
             return wireOf(command);
         },
         "08 01 12 02 08 05"},
        {"netcar switch to Yarv for every car", [] { return wireOf(ReplaceNetcarImplementationCmd()); }, ""},
        {"shadow proxy", [] {
             MeshLodData lod;
             lod.set_isshadowproxy(true);
             return wireOf(lod);
         },
         "B0 F2 04 01"},
        {"mesh: large field numbers", [] {
             MeshData mesh;
             mesh.add_cullinmergedlods(1);
             mesh.set_usefullprecisionuvs(true);
             mesh.set_extendedvisibility(OtherPassesSelector_Mirror);
             mesh.set_donotrender(OtherPassesSelector_Mirror);
             return wireOf(mesh);
         },
         "82 01 01 01 A0 06 01 B0 08 01 B8 08 01"},
        {"ai car data: version (10) before hog_sc (12)", [] {
             AiCarData data;
             data.set_hog_sc(1.0f);
             data.set_version(2);
             return wireOf(data);
         },
         "50 02 65 00 00 80 3F"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.wire(), c.hex) << c.what;
}

TEST(SharedRecordSchemas, RepeatedNumbersReadPackedOrOneValuePerTag) {
    Leaderboards_HotlapLap lap;
    ASSERT_TRUE(lap.ParseFromString(fromHex("10 01 10 02 10 C8 01")));
    EXPECT_EQ(std::vector<int>(lap.splits().begin(), lap.splits().end()), (std::vector<int>{1, 2, 200}));
    EXPECT_EQ(wireOf(lap), "12 04 01 02 C8 01");

    // positions = 1.0, 2.0: one fixed32 record per value, then the same values packed.
    MeshLodData unpacked;
    ASSERT_TRUE(unpacked.ParseFromString(fromHex("2D 00 00 80 3F 2D 00 00 00 40")));
    MeshLodData packed;
    ASSERT_TRUE(packed.ParseFromString(fromHex("2A 08 00 00 80 3F 00 00 00 40")));
    EXPECT_EQ(unpacked.SerializeAsString(), packed.SerializeAsString());
    EXPECT_EQ(wireOf(unpacked), "2A 08 00 00 80 3F 00 00 00 40");
}

TEST(SharedRecordSchemas, EnumValuesOutsideTheListSurvive) {
    struct Case {
        const char* what;
        google::protobuf::Message* message;
        const char* hex;
    };
    Leaderboards_Report report;
    ReplaceNetcarImplementationCmd command;
    AutoEvalDriver_StateUpdate update;
    MeshData mesh;
    const std::vector<Case> cases = {
        {"ui_type 7", &report, "68 07"},
        {"netcar implementation 7", &command, "08 07"},
        {"evaluation state 42", &update, "18 2A"},
        {"negative mesh type", &mesh, "70 FF FF FF FF FF FF FF FF FF 01"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.message->ParseFromString(fromHex(c.hex))) << c.what;
        EXPECT_EQ(wireOf(*c.message), c.hex) << c.what;
    }
    EXPECT_EQ(report.ui_type(), 7);
    EXPECT_EQ(update.state(), 42);
    EXPECT_EQ(ReplaceNetcarImplementationCmd_NetcarImplementation_Name(command.netcar_implementation()), "");
    EXPECT_FALSE(ReplaceNetcarImplementationCmd_NetcarImplementation_IsValid(3));
    EXPECT_TRUE(Leaderboards_LeaderboardUIType_IsValid(3));
    EXPECT_FALSE(Leaderboards_LeaderboardUIType_IsValid(4));
}

// The library writes every float whose bits are not all zero: NaN and also -0.0.
TEST(SharedRecordSchemas, FloatsAreWrittenUnlessPositiveZero) {
    CarControlRatingState state;
    state.set_loaded_side(0.0f);
    EXPECT_EQ(wireOf(state), "");
    state.set_loaded_side(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(state.SerializeAsString().size(), 5u);

    AiCarData data;
    data.set_ultra_grip(std::numeric_limits<float>::quiet_NaN());
    AiCarData back;
    ASSERT_TRUE(back.ParseFromString(data.SerializeAsString()));
    EXPECT_TRUE(std::isnan(back.ultra_grip()));

    data.set_ultra_grip(-0.0f);
    EXPECT_EQ(wireOf(data), "35 00 00 00 80");
    ASSERT_TRUE(back.ParseFromString(data.SerializeAsString()));
    EXPECT_TRUE(std::signbit(back.ultra_grip()));
}

TEST(SharedRecordSchemas, InvalidUtf8InADriverNameFailsTheWholeReport) {
    Leaderboards_Report report;
    report.set_event_id(3);
    report.add_leaderboard_lines()->set_driver_name("\xFF");
    std::string wire;
    {
        google::protobuf::LogSilencer quiet;  // serialising logs "Leaderboards.Entry.driver_name"
        wire = report.SerializeAsString();
    }
    EXPECT_EQ(hexOf(wire), "08 03 1A 03 12 01 FF");
    Leaderboards_Report parsed;
    google::protobuf::LogSilencer quiet;
    EXPECT_FALSE(parsed.ParseFromString(wire));
}

TEST(SharedRecordSchemas, DeclarationOrderIsTheSchemasNotTheNumbers) {
    struct Case {
        const google::protobuf::Descriptor* message;
        std::vector<int> numbers;
    };
    const std::vector<Case> cases = {
        {Leaderboards_EventParams::descriptor(), {1, 4, 2, 3}},
        {Leaderboards_Entry::descriptor(),
         {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 21, 22, 30, 31, 32, 40, 41, 20}},
        {Leaderboards_Report::descriptor(), {1, 99, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {CarControlRatingState::descriptor(), {1, 2, 3, 4, 6, 7, 20, 21, 22}},
        {AiCarData::descriptor(), {1, 2, 3, 4, 5, 6, 9, 12, 10, 14, 15, 16, 17, 18}},
        {AiPhysicsHints::descriptor(), {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {VehicleAnalysisPacejkaData::descriptor(), {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {MeshLodData::descriptor(),
         {1, 22, 10022, 2, 3, 23, 25, 17, 18, 20, 30, 24, 4, 12, 5, 6, 7, 14, 15, 16, 8, 9, 10, 11, 13, 21}},
        {MeshData::descriptor(), {1, 14, 2, 3, 4, 11, 6, 7, 12, 5, 100, 8, 10, 19, 135, 134, 17, 15, 16, 18, 20}},
        {MeshData_ImportSettings::descriptor(), {1, 3, 4, 9, 2, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) EXPECT_EQ(declaredNumbers(c.message), c.numbers) << c.message->full_name();

    EXPECT_EQ(nestedTypeNames(Leaderboards::descriptor()),
              (std::vector<std::string>{"EventParams", "HotstintLap", "HotstintTimePenalty", "HotlapLap", "Entry",
                                        "Report", "UserContext", "UserContextResponse"}));
    EXPECT_EQ(nestedTypeNames(AiCarData::descriptor()), (std::vector<std::string>{"SequenceResult", "TestResult"}));
    EXPECT_EQ(nestedTypeNames(AutoEvalDriver::descriptor()),
              (std::vector<std::string>{"StateUpdate", "SequenceUpdate", "SequenceListUpdate"}));
    EXPECT_EQ(qv::test::messageNames(AiCarData::descriptor()->file()),
              (std::vector<std::string>{"AiGears", "AiPedals", "AiLookAhead", "AiSteer", "AiAccelerationData",
                                        "AiAccelerationLookupDatapoint", "AiPhysicsHints",
                                        "AiZefTrackControlpointBasedAdjustment", "AiZefAdjustments", "AiCarData",
                                        "VehicleAnalysisPacejkaData", "AutoEvalDriver"}));
    EXPECT_EQ(qv::test::messageNames(MeshData::descriptor()->file()),
              (std::vector<std::string>{"MeshLodData", "StaticLevelOfDetail", "MeshData"}));
    EXPECT_EQ(qv::test::enumNames(MeshData::descriptor()->file()),
              (std::vector<std::string>{"CameraFacingMode", "CullingPriority", "OtherPassesSelector", "MeshType"}));
    // The field keeps its capitals for reflection and the UI binding.
    EXPECT_NE(CarRatingState::descriptor()->FindFieldByName("CarControl"), nullptr);
}

TEST(MeshSchema, EditorOptionsAreInTheDescriptor) {
    const auto& lods = MeshData::descriptor()->FindFieldByName("lods")->options();
    EXPECT_TRUE(lods.GetExtension(fixedSize));
    EXPECT_TRUE(lods.GetExtension(use_zero_based_index));
    EXPECT_EQ(lods.GetExtension(tooltip), "Add more import paths in order to add LODs automatically.");

    const auto* lod = MeshLodData::descriptor();
    EXPECT_TRUE(MeshLodData_MeshBatch::descriptor()->FindFieldByName("indexCount")->options().GetExtension(readOnly));
    EXPECT_EQ(lod->FindFieldByName("batches")->options().GetExtension(description_field_number), 1);
    const auto& density = lod->FindFieldByName("instancesDensityScale")->options();
    EXPECT_TRUE(density.HasExtension(limit_min));
    EXPECT_FLOAT_EQ(density.GetExtension(limit_max), 1.0f);
    EXPECT_FLOAT_EQ(density.GetExtension(precision), 0.01f);
    EXPECT_EQ(lod->FindFieldByName("customToleranceForHiZOcclusionCulling")->options().GetExtension(format), "%.6f");

    const auto* import = MeshData_ImportSettings::descriptor();
    const auto& paths = import->FindFieldByName("importPaths")->options();
    EXPECT_TRUE(paths.HasExtension(stringSubtype));
    EXPECT_EQ(paths.GetExtension(stringSubtype), StringSubtype_FilesystemPath);
    const std::string defaults =
        import->FindFieldByName("createDefaultsForMissingMaterials")->options().GetExtension(tooltip);
    EXPECT_NE(defaults.find("default settings.\n\nThe materials will be created in the \"Default Materials "
                            "Destination Folder\"; note"),
              std::string::npos)
        << defaults;
    EXPECT_NE(import->FindFieldByName("multipleLods")->options().GetExtension(tooltip).find("etc.\n(You need"),
              std::string::npos);
}

}  // namespace
