// The record and logic-scene schema files as files: frame, imports, reserved numbers, path
// options, registration in the generated pool, and agreement with protoc on fixtures.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Options.pb.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FileDescriptor;

const std::map<std::string, std::vector<std::string>>& importsByFile() {
    static const std::map<std::string, std::vector<std::string>> imports = {
        {"LogicScene.proto", {"Math.proto", "Options.proto", "DateTime.proto", "AiCarData.proto", "Weather.proto"}},
        {"DateTime.proto", {"Options.proto"}},
        {"AiCarData.proto", {"Math.proto", "google/protobuf/timestamp.proto"}},
        {"Leaderboards.proto", {"Math.proto", "LogicScene.proto", "google/protobuf/timestamp.proto"}},
        {"RatingData.proto", {}},
        {"NetcodeData.proto", {"LogicScene.proto"}},
        {"Mesh.proto", {"Math.proto", "Options.proto"}},
        {"CustomTable.proto",
         {"Math.proto", "Options.proto", "LogicScene.proto", "Customization.proto", "InputEnum.proto"}},
        {"CameraProperties.proto", {"Math.proto", "Options.proto"}},
        {"Mirrors.proto", {}},
        {"ClientCommandsUtil.proto", {"google/protobuf/any.proto"}},
        {"RuntimeStats.proto", {}},
        {"GamePlatformData.proto", {}},
    };
    return imports;
}

const FileDescriptor* schemaFile(const std::string& name) {
    return google::protobuf::DescriptorPool::generated_pool()->FindFileByName(name);
}

void forEachMessage(const FileDescriptor* file, const std::function<void(const Descriptor*)>& visit) {
    std::function<void(const Descriptor*)> walk = [&](const Descriptor* message) {
        visit(message);
        for (int i = 0; i < message->nested_type_count(); ++i) walk(message->nested_type(i));
    };
    for (int i = 0; i < file->message_type_count(); ++i) walk(file->message_type(i));
}

TEST(RecordSchemaFiles, AreProto3WithoutPackageAndImportInOrder) {
    for (const auto& [name, expected] : importsByFile()) {
        const FileDescriptor* file = schemaFile(name);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO3) << name;
        EXPECT_EQ(file->package(), "") << name;
        std::vector<std::string> imports;
        for (int i = 0; i < file->dependency_count(); ++i) imports.push_back(file->dependency(i)->name());
        EXPECT_EQ(imports, expected) << name;
    }
}

TEST(RecordSchemaFiles, EveryMessageIsInTheGeneratedPool) {
    for (const auto& entry : importsByFile()) {
        SCOPED_TRACE(entry.first);
        EXPECT_GT(qv::test::expectAllMessagesRegistered(entry.first), 0);
    }
}

// Reserved numbers are one-number ranges where the schemas declare them, and nowhere else.
TEST(RecordSchemaFiles, ReserveExactlyTheirRetiredNumbers) {
    const std::map<std::string, std::vector<int>> expected = {
        {"SurfaceDefinitionData", {4, 5, 9, 17}},
        {"CarContentData", {11, 12, 14}},
        {"ModdedCarContentData", {1, 2, 3, 6}},
        {"TrackContentData", {2, 9}},
        {"TrackContainersContentData", {2}},
        {"AudioEventData", {3}},
        {"ShowroomData", {2, 3, 13, 20, 21, 22, 29, 102, 103}},
        {"CarParticleEmitterData", {6}},
        {"WeatherPresetData", {3}},
        {"ColliderData", {2}},
        {"MeshLodData", {19}},
        {"MeshData", {9, 13, 133}},
        {"PresetTableData.Line", {3, 4, 5, 6, 20, 21}},
        {"InputFilterData", {8}},
        {"CameraBaseData", {6, 7, 8, 10, 11, 12}},
        {"CameraData", {4, 5}},
        {"CameraAdditionalData", {4, 5, 7, 8, 11, 12, 15, 16, 18, 19, 21}},
        {"FreeCameraSettings", {45}},
    };
    std::map<std::string, std::vector<int>> found;
    for (const auto& entry : importsByFile()) {
        const FileDescriptor* file = schemaFile(entry.first);
        ASSERT_NE(file, nullptr) << entry.first;
        forEachMessage(file, [&](const Descriptor* message) {
            for (int i = 0; i < message->reserved_range_count(); ++i) {
                const auto* range = message->reserved_range(i);
                EXPECT_EQ(range->end, range->start + 1) << message->full_name();
                found[message->full_name()].push_back(range->start);
            }
            EXPECT_EQ(message->reserved_name_count(), 0) << message->full_name();
        });
    }
    EXPECT_EQ(found, expected);
}

// Every field naming a file extension holds a content path, and every content path says
// whether it may be empty.
TEST(RecordSchemaFiles, PathOptionsGoTogether) {
    int contentPaths = 0;
    for (const auto& entry : importsByFile()) {
        const FileDescriptor* file = schemaFile(entry.first);
        ASSERT_NE(file, nullptr) << entry.first;
        forEachMessage(file, [&](const Descriptor* message) {
            for (int i = 0; i < message->field_count(); ++i) {
                const auto* field = message->field(i);
                const auto& options = field->options();
                if (options.HasExtension(pathExtension)) {
                    EXPECT_EQ(options.GetExtension(stringSubtype), StringSubtype_ContentPath) << field->full_name();
                }
                if (options.HasExtension(stringSubtype)) {
                    EXPECT_EQ(field->type(), google::protobuf::FieldDescriptor::TYPE_STRING) << field->full_name();
                }
                if (options.HasExtension(stringSubtype) &&
                    options.GetExtension(stringSubtype) == StringSubtype_ContentPath) {
                    ++contentPaths;
                    EXPECT_TRUE(options.HasExtension(isNullable)) << field->full_name();
                }
            }
        });
    }
    EXPECT_GT(contentPaths, 0);
}

TEST(RecordSchemaFiles, ProtocEncodedFixturesRoundTripThroughTheProgram) {
    qv::test::expectProtocRoundTrip("Leaderboards.Report", "Leaderboards.proto", R"(
        event_id: 12
        event_pguid { a: 1 b: 18446744073709551615 }
        event_params {
          eventId { a: 7 }
          event_int_id: 4
          combo { track_layout_id: 3 car_mechanical_id: 200 }
          event_type: LeaderboardEventType_Hotstint
        }
        leaderboard_lines {
          position: 1
          driver_name: "Ana"
          player_id: "p1"
          lap_snowflake_id: -9
          hotstint_laps { laptime: 61000 splits: 20000 splits: 41000 lap_flags: 2 }
          hotstint_time_penalties { created_session_time_ms: 120000 penalty_time_ms: 5000 }
          hotlap_splits: 1
          has_ghost: true
          gap_time_ms: -250
          deprecated_hotlap_best_lap { laptime: 60000 }
        }
        leaderboard_lines { position: 2 driver_surname: "Ü" }
        player_index: -1
        global_absolute_best_splits: 19000
        ui_type: LeaderboardUIType_MFD
    )");
    qv::test::expectProtocRoundTrip("CarCameraUserSettings", "CameraProperties.proto", R"(
        drivableSettings {
          fovs: 50 fovs: 50 fovs: 55 fovs: 55 fovs: 55 fovs: 55
          mapCarCameraData {
            key: "gt3_car"
            value { positions { x: 0.1 y: 1.2 z: -0.3 } rotations { x: -4 } }
          }
        }
        onboardSettings {
          mapCarCameraData { key: "gt3_car" value { fovs: 70 } }
          mapCarCameraData { key: "road_car" value { positions { z: 2 } fovs: 65 } }
        }
        last_used_drivable_index: 4
    )");
    qv::test::expectProtocRoundTrip("TableData", "CustomTable.proto", R"(
        comment: "cars"
        preset {
          header { car_content { } }
          lines { car_content { name: "a" sub_categories { categories: CarCategoryEnum_gt3 } property_1: Property1_Race } }
          lines { input_filter_data { page_name: "Menu" sub_page_name: "x" is_base: true } }
          lines { }
        }
    )");
    qv::test::expectProtocRoundTrip("TableData", "CustomTable.proto", R"(
        custom {
          columns { header: "grip" value { float: 1.5 } comment: "factor" }
          columns { header: "path" value { content_path: "content\\cars" } }
          lines { values { int_32: 0 } values { } }
          lines { values { vector_3 { x: 1 } } values { unsigned_int_64: 18446744073709551615 } }
        }
    )");
}

}  // namespace
