#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Options.pb.h"
#include "TrackData.pb.h"
#include "qvProtobuf/DescriptorWalk.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using google::protobuf::FieldDescriptor;
using qv::test::bytes;
using qv::test::floatBytes;

TEST(TrackDataSchema, FileFrameAndRegistration) {
    const auto* file = TrackData::descriptor()->file();
    EXPECT_EQ(qv::test::dependencyNames(file), (std::vector<std::string>{"Options.proto", "Math.proto"}));
    EXPECT_EQ(file->enum_type_count(), 0);
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("TrackData.proto"), 15);
    EXPECT_TRUE(DynamicTrackProtoData::descriptor()->IsReservedNumber(10));
    EXPECT_TRUE(DynamicTrackSettingsData::descriptor()->IsReservedNumber(12));

    // No enum, oneof, map or string in the file; the settings print with "%.6f" and no other
    // field carries an option.
    qv::test::forEachField(file, [](const FieldDescriptor* field) {
        SCOPED_TRACE(field->full_name());
        EXPECT_NE(field->type(), FieldDescriptor::TYPE_STRING);
        EXPECT_NE(field->type(), FieldDescriptor::TYPE_ENUM);
        EXPECT_EQ(field->containing_oneof(), nullptr);
        EXPECT_FALSE(field->is_map());
        if (field->containing_type() == DynamicTrackSettingsData::descriptor()) {
            EXPECT_EQ(field->type(), FieldDescriptor::TYPE_FLOAT);
            EXPECT_EQ(qv::test::optionCount(field), 1);
            EXPECT_EQ(field->options().GetExtension(format), "%.6f");
        } else {
            EXPECT_EQ(qv::test::optionCount(field), 0);
        }
    });
    EXPECT_EQ(DynamicTrackSettingsData::descriptor()->field_count(), 15);
}

TEST(TrackDataSchema, PresetWireForm) {
    // The tile blob is raw bytes, not text; the live-tile list is packed.
    DynamicTrackPresetCompressedData preset;
    auto* tile = preset.add_tiles();
    tile->set_patches_blob(bytes({0x78, 0x9C, 0xFF, 0x00}));
    tile->set_tile_index(32896);
    preset.add_existing_tiles(32896);
    const std::string wire = preset.SerializeAsString();
    EXPECT_EQ(wire, bytes({0x1A, 0x0A, 0x0A, 0x04, 0x78, 0x9C, 0xFF, 0x00, 0x10, 0x80, 0x81, 0x02,
                           0x2A, 0x03, 0x80, 0x81, 0x02}));
    DynamicTrackPresetCompressedData parsed;
    ASSERT_TRUE(parsed.ParseFromString(wire));
    EXPECT_EQ(parsed.tiles(0).patches_blob(), bytes({0x78, 0x9C, 0xFF, 0x00}));

    // The raw form shares the layout of the compressed one.
    DynamicTrackPresetData raw;
    ASSERT_TRUE(raw.ParseFromString(bytes({0x28, 0x05, 0x28, 0x06})));  // unpacked live tiles
    EXPECT_EQ(raw.existing_tiles_size(), 2);
    HeightPatchPresetData height;
    height.set_height(-9999999.0f);
    EXPECT_EQ(height.SerializeAsString(), bytes({0x0D}) + floatBytes(-9999999.0f));
}

TEST(TrackDataSchema, ProtocFixtureRoundTrips) {
    qv::test::expectProtocRoundTrip("TrackData", "TrackData.proto", R"pb(
        dynamicTrack { enabled: true baseGrip: 0.97 track_center { x: 10 y: 2 z: -30 } track_extension_m: 4000 }
        aiSplineHintsData {
          hints { startPos: 0.1 endPos: 0.2 value: 3 }
          hintsDanger { startPos: 0.5 left: 1 right: 2 }
          hintsMaxSpeed { value: 250 }
        }
        track_altitude_m: 420
    )pb");
    qv::test::expectProtocRoundTrip("DynamicTrackPresetCompressedData", "TrackData.proto", R"pb(
        min_bound { x: -3000 z: -3000 } max_bound { x: 3000 z: 3000 }
        tiles { patches_blob: "x\234\377\000" tile_index: 7 }
        h_tiles { patches { height: -9999999 } patches { height: 12.5 } tile_index: 7 }
        existing_tiles: [ 7 ]
    )pb");
}

}  // namespace
