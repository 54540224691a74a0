// The dynamic track's state: its grid, the published copies and the tuning block.
#include "qvPhysicsQX/DynamicTrack.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace qv {
namespace {

TEST(DynamicTrack, ConstructionGivesAnEmptyGridAroundTheCentre) {
    struct Case {
        const char* what;
        bool withDynamicTrack;
        float extension;
        Vector3 centre;
        float side;
    };
    const Case cases[] = {
        {"no dynamic-track record: 6000 m round the origin", false, 0.0f, {0, 0, 0}, 6000.0f},
        {"extension below 1 m counts as 6000 m", true, 0.5f, {100, 7, -50}, 6000.0f},
        {"a real extension", true, 512.0f, {10, 0, 20}, 512.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackData data;
        if (c.withDynamicTrack) {
            data.mutable_dynamictrack()->set_track_extension_m(c.extension);
            auto* centre = data.mutable_dynamictrack()->mutable_track_center();
            centre->set_x(c.centre.x);
            centre->set_y(c.centre.y);
            centre->set_z(c.centre.z);
        }
        DynamicTrack track(data, 1, 0.003);
        const float half = c.side / 2.0f;
        for (const DynamicTrackTable& table : track.tables().allTables()) {
            EXPECT_EQ(table.bounds.corner0, c.centre + Vector3(-half, 0.0f, -half));
            EXPECT_EQ(table.bounds.corner1, c.centre + Vector3(half, 0.0f, half));
            EXPECT_FLOAT_EQ(table.bounds.tileWidth, c.side / 256.0f);
            EXPECT_FLOAT_EQ(table.patchDepth(), c.side / 256.0f / 64.0f);
            ASSERT_EQ(table.tiles.size(), 65536u);
            EXPECT_TRUE(std::all_of(table.tiles.begin(), table.tiles.end(), [](const auto& t) { return t.empty(); }));
            EXPECT_TRUE(table.activeTiles.empty());
        }
        const float a = c.side / 256.0f / 64.0f;
        const auto& offsets = track.heights().probeOffsets;
        ASSERT_EQ(offsets.size(), 9u);
        EXPECT_EQ(offsets[0], Vector3(0.0f));
        EXPECT_EQ(offsets[1], Vector3(-a, 0.0f, -a));
        EXPECT_EQ(offsets[4], Vector3(a, 0.0f, 0.0f));
        EXPECT_EQ(offsets[8], Vector3(-a, 0.0f, 0.0f));
        // Nothing in use: every point reads as a clean, dry patch.
        EXPECT_EQ(track.getPatchAt(c.centre), DynamicTrackPatch{});
        EXPECT_TRUE(track.activeTiles().empty());
    }
}

TEST(DynamicTrack, DefaultSizesAndStartingValues) {
    DynamicTrack track(TrackData{}, 4, 0.003);
    EXPECT_EQ(track.writeTable().bounds.tileWidth, 23.4375f);
    EXPECT_EQ(track.writeTable().patchWidth(), 0.3662109375f);
    EXPECT_EQ(track.tilesPerStep(), 4);
    EXPECT_EQ(track.timeStep(), 0.003);
    EXPECT_TRUE(track.simulateWater());
    EXPECT_TRUE(track.imported());
    EXPECT_EQ(track.climate().airTemperature, 25.0f);
    EXPECT_EQ(track.climate().roadTemperature, 25.0f);
    EXPECT_EQ(track.climate().rainIntensity, 0.0f);
    EXPECT_EQ(track.weatherNoise(), nullptr);
    EXPECT_EQ(track.parameters().rubber_gain, 10.0f);
    EXPECT_EQ(track.parameters().road_thermal_capacity, 300.0f);
    EXPECT_EQ(track.tables().writeSlot(), 0u);
    EXPECT_EQ(track.tables().readySlot(), 1u);
    EXPECT_EQ(track.tables().readSlot(), 2u);
}

// The stamp of a table: the one entry the writer put in its active list.
int32_t stampOf(const DynamicTrackTable& table) { return table.activeTiles.empty() ? -1 : table.activeTiles[0]; }

TEST(DynamicTrackTableBuffer, ReaderGetsThePublishedCopyAndNeverAnOlderOne) {
    DynamicTrackTableBuffer buffer{TileGridBounds{}};
    buffer.writeTable().activeTiles = {1};
    buffer.writeTable().dirtyTiles = {7, 8};
    buffer.publish();
    EXPECT_EQ(stampOf(buffer.writeTable()), -1) << "the writer goes on in another copy";

    buffer.advanceReader();
    EXPECT_EQ(stampOf(buffer.readTable()), 1);
    EXPECT_EQ(buffer.readTable().dirtyTiles, (std::vector<int32_t>{7, 8}));

    // A second advance with nothing new published: the same copy, its dirty tiles taken.
    buffer.advanceReader();
    EXPECT_EQ(stampOf(buffer.readTable()), 1);
    EXPECT_TRUE(buffer.readTable().dirtyTiles.empty());

    buffer.writeTable().activeTiles = {2};
    buffer.publish();
    buffer.writeTable().activeTiles = {3};
    buffer.publish();
    buffer.advanceReader();
    EXPECT_EQ(stampOf(buffer.readTable()), 3) << "the latest of two publishes";
    EXPECT_NE(buffer.writeSlot(), buffer.readSlot());
    EXPECT_NE(buffer.writeSlot(), buffer.readySlot());
    EXPECT_NE(buffer.readySlot(), buffer.readSlot());
}

TEST(DynamicTrackTableBuffer, ConcurrentReaderSeesCopiesInPublishOrder) {
    DynamicTrackTableBuffer buffer{TileGridBounds{}};
    constexpr int32_t kPublishes = 20000;
    std::thread writer([&] {
        for (int32_t i = 0; i < kPublishes; ++i) {
            // The writer's copy is its own: nobody else may be reading it.
            buffer.writeTable().activeTiles.assign(1, i);
            buffer.publish();
        }
    });
    int32_t last = -1;
    bool ordered = true;
    while (last < kPublishes - 1) {
        buffer.advanceReader();
        const int32_t stamp = stampOf(buffer.readTable());
        ordered = ordered && stamp >= last;
        last = std::max(last, stamp);
    }
    writer.join();
    EXPECT_TRUE(ordered);
}

TEST(DynamicTrack, ReaderCopyComesFromThePublishedWriteTable) {
    DynamicTrack track(TrackData{}, 1, 0.003);
    track.ensureTile(5);
    track.tables().publish();
    track.advanceReader();
    const DynamicTrackTable& read = track.readTable();
    EXPECT_EQ(read.activeTiles, (std::vector<int32_t>{5}));
    EXPECT_EQ(read.tiles[5].size(), 4096u);
}

TEST(DynamicTrackParameters, MadeFromTheSettingsRecord) {
    DynamicTrackSettingsData settings;
    settings.set_rubber_gain(1.0f);
    settings.set_wetness_reduction_per_speed_per_second(2.0f);
    settings.set_min_nd_slip(3.0f);
    settings.set_max_nd_slip(4.0f);
    settings.set_green_track_grip(0.9f);
    settings.set_wetness_per_full_rain_second(5.0f);
    settings.set_wetness_drain_per_second(6.0f);
    settings.set_evaporation_rate(7.0f);
    settings.set_rubber_wash_per_full_rain_second(8.0f);
    settings.set_air_convection(9.0f);
    settings.set_air_rain_convection_mult(10.0f);
    settings.set_road_thermal_capacity(11.0f);
    settings.set_sun_mult(12.0f);
    const DynamicTrackParameters p = makeDynamicTrackParameters(settings);
    const float copied[] = {p.rubber_gain,
                            p.wetness_reduction_per_speed_per_second,
                            p.min_nd_slip,
                            p.max_nd_slip,
                            p.wetness_per_full_rain_second,
                            p.wetness_drain_per_second,
                            p.evaporation_rate,
                            p.rubber_wash_per_full_rain_second,
                            p.air_convection,
                            p.air_rain_convection_mult,
                            p.road_thermal_capacity,
                            p.sun_mult};
    for (size_t i = 0; i < std::size(copied); ++i) EXPECT_EQ(copied[i], static_cast<float>(i + 1)) << i;
    EXPECT_FALSE(p.use_ai_tyre_noise);
    EXPECT_EQ(p.sampleSpacing, 0.2f);
}

TEST(DynamicTrackParameters, ThermalCapacityNotAboveZeroKeepsTheDefault) {
    for (const float capacity : {0.0f, -5.0f}) {
        SCOPED_TRACE(capacity);
        test::CapturedLog log;
        DynamicTrackSettingsData settings;
        settings.set_road_thermal_capacity(capacity);
        EXPECT_EQ(makeDynamicTrackParameters(settings).road_thermal_capacity, 300.0f);
        ASSERT_EQ(log.messagesOf("physics").size(), 1u);
        EXPECT_NE(log.messagesOf("physics")[0].second.find("road_thermal_capacity"), std::string::npos);
    }
}

}  // namespace
}  // namespace qv
