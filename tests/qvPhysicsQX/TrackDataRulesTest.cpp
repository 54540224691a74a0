// The dynamic track's grid, settings, grip factor and air density taken from track data.
#include "qvPhysicsQX/TrackDataRules.h"

#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/UserDataPaths.h"

#include "AIData.pb.h"

#include "LogicScene.pb.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(TrackDataRules, GridAroundTheCentre) {
    struct Case {
        const char* what;
        float extension;
        bool withCentre;
        Vector3 corner0;
        Vector3 corner1;
    };
    const Case cases[] = {
        {"extension left out: 6000 m round the origin", 0.0f, false, {-3000, 0, -3000}, {3000, 0, 3000}},
        {"0.5 m counts as 6000 m", 0.5f, true, {-2900, 7, -3050}, {3100, 7, 2950}},
        {"1 m is taken as it is", 1.0f, true, {99.5f, 7, -50.5f}, {100.5f, 7, -49.5f}},
        {"a real extension", 2000.0f, true, {-900, 7, -1050}, {1100, 7, 950}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackData track;
        track.mutable_dynamictrack()->set_track_extension_m(c.extension);
        if (c.withCentre) {
            auto* centre = track.mutable_dynamictrack()->mutable_track_center();
            centre->set_x(100.0f);
            centre->set_y(7.0f);
            centre->set_z(-50.0f);
        }
        const TileGridBounds grid = dynamicTrackGrid(track);
        EXPECT_EQ(grid.corner0, c.corner0);
        EXPECT_EQ(grid.corner1, c.corner1);
    }
    const TileGridBounds empty = dynamicTrackGrid(TrackData{});
    EXPECT_FLOAT_EQ(empty.tileWidth, 23.4375f);
    EXPECT_FLOAT_EQ(empty.tileWidth / kCellsPerSide, 0.3662109375f);
    EXPECT_EQ(empty.tileIndexOf({0.0f, 0.0f, 0.0f}), 32896);
}

TEST(TrackDataRules, GripFactorOfAPatch) {
    const DynamicTrackSettingsData settings = defaultDynamicTrackSettings();
    EXPECT_FLOAT_EQ(dynamicTrackGripFactor(settings, 1.0f, 1.0f), 0.9f);
    EXPECT_FLOAT_EQ(dynamicTrackGripFactor(settings, 0.0f, 1.0f), 0.96f);
    EXPECT_FLOAT_EQ(dynamicTrackGripFactor(settings, 0.0f, 0.0f), 0.96f);
    EXPECT_FLOAT_EQ(dynamicTrackGripFactor(settings, 1.0f, 0.0f), 1.0f);
    // Values out of range count as their nearest limit.
    EXPECT_FLOAT_EQ(dynamicTrackGripFactor(settings, 3.0f, 2.0f), 0.9f);
}

TEST(TrackDataRules, AirDensityFromAltitude) {
    EXPECT_FLOAT_EQ(airDensity(20.0f, 0.0f), 1.2922f - 0.0041f * 20.0f);
    EXPECT_FLOAT_EQ(airDensity(0.0f, 1000.0f), 1.2922f - 0.1333f);
    // Worked out in double and rounded once, as the world always has: steps in float give
    // 1.12561488 here.
    EXPECT_EQ(airDensity(26.0, 450.0f), 1.125615f);
}

TEST(TrackDataRules, SettingsFileOrDefaults) {
    test::TempFolder folder;
    ResourceManager resources{{}};
    resources.addLooseFileRoot(folder.path());
    EXPECT_EQ(loadDynamicTrackSettings(resources).SerializeAsString(), defaultDynamicTrackSettings().SerializeAsString());
    EXPECT_FLOAT_EQ(defaultDynamicTrackSettings().road_thermal_capacity(), 300.0f);

    // A file that sets one value leaves the others at zero, not at the defaults.
    DynamicTrackSettingsData onlyGain;
    onlyGain.set_rubber_gain(4.0f);
    std::filesystem::create_directories(folder / dynamicTrackSettingsPath().parent_path());
    test::writeFile(folder / dynamicTrackSettingsPath(), onlyGain.SerializeAsString());
    const DynamicTrackSettingsData loaded = loadDynamicTrackSettings(resources);
    EXPECT_EQ(loaded.rubber_gain(), 4.0f);
    EXPECT_EQ(loaded.green_track_grip(), 0.0f);
    EXPECT_EQ(loaded.sun_mult(), 0.0f);
}

TEST(TrackDataRules, RuntimeSettingsKeepTheGripValues) {
    DynamicTrackSettingsData running = defaultDynamicTrackSettings();
    DynamicTrackSettingsData incoming;
    incoming.set_rubber_gain(2.0f);
    incoming.set_green_track_grip(0.5f);
    incoming.set_rubbered_grip_increase(0.5f);
    incoming.set_rubbered_grip_reduction_per_wetness(0.5f);
    applyDynamicTrackSettingsCommand(running, incoming);
    EXPECT_EQ(running.rubber_gain(), 2.0f);
    EXPECT_EQ(running.evaporation_rate(), 0.0f);
    EXPECT_FLOAT_EQ(running.green_track_grip(), 0.96f);
    EXPECT_FLOAT_EQ(running.rubbered_grip_increase(), 0.04f);
    EXPECT_FLOAT_EQ(running.rubbered_grip_reduction_per_wetness(), 0.1f);
}

TEST(TrackDataRules, TrackDataOnlyWhenNamed) {
    test::TempFolder folder;
    ResourceManager resources{{}};
    resources.addLooseFileRoot(folder.path());
    TrackContentData content;
    EXPECT_EQ(loadTrackData(resources, content), nullptr);

    TrackData track;
    track.set_track_altitude_m(450.0f);
    track.mutable_aisplinehintsdata()->add_hintsdanger()->set_left(2.5f);
    test::writeFile(folder / "ring.track", track.SerializeAsString());
    content.set_track_data_path("ring.track");
    const auto loaded = loadTrackData(resources, content);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->track_altitude_m(), 450.0f);
    // Hints nothing reads still survive a load and a re-serialisation.
    EXPECT_EQ(loaded->SerializeAsString(), track.SerializeAsString());
}

TEST(TrackDataRules, ContentFileExtensions) {
    const std::pair<const google::protobuf::Descriptor*, const char*> cases[] = {
        {TrackData::descriptor(), ".track"},
        {DynamicTrackSettingsData::descriptor(), ".dynamictracksettings"},
        {DynamicTrackPresetData::descriptor(), ".dynamictrackpreset"},
        {DynamicTrackPresetCompressedData::descriptor(), ".dynamictrackpresetcompressed"},
        {AISplineData::descriptor(), ".aispline"},
        {TrackControlPoints::descriptor(), ".trackcontrolpoints"},
    };
    for (const auto& [type, extension] : cases) {
        SCOPED_TRACE(type->name());
        EXPECT_EQ(getFileExtension(type, false, false), extension);
    }
}

}  // namespace
}  // namespace qv
