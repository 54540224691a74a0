// Saving the dynamic track's state as a preset and loading one as its working state.
#include "qvPhysicsQX/DynamicTrackPresetIO.h"

#include "qvCommonMinimal/Exceptions.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace qv {
namespace {

constexpr int32_t kTileA = 300;
constexpr int32_t kTileB = 40000;

// Two tiles in use with values across [0, 1] and marbles; some patches with heights.
struct LiveState {
    DynamicTrackPatchTiles live = DynamicTrackPatchTiles(kTileCount);
    DynamicTrackHeights heights;

    LiveState() {
        for (int32_t tile : {kTileB, kTileA}) {
            auto& patches = live[static_cast<size_t>(tile)];
            patches.resize(kCellCount);
            for (int32_t i = 0; i < kCellCount; ++i) {
                patches[static_cast<size_t>(i)] = {static_cast<float>(i % 997) / 996.0f,
                                                   static_cast<float>((i * 7 + tile) % 1001) / 1000.0f,
                                                   static_cast<float>(i % 13) / 12.0f};
            }
        }
        for (int32_t i = 0; i < kCellCount; i += 5) heights.setHeight(kTileA, i, 0.25f * static_cast<float>(i));
    }
};

TEST(DynamicTrackPresetIO, RawPresetRoundTripsExactly) {
    const LiveState state;
    DynamicTrackPresetData preset;
    exportPreset(state.live, state.heights, preset);
    EXPECT_FALSE(preset.has_min_bound()) << "the caller sets the bounds";
    EXPECT_EQ(std::vector<int32_t>(preset.existing_tiles().begin(), preset.existing_tiles().end()),
              (std::vector<int32_t>{kTileA, kTileB}));
    preset.mutable_min_bound()->set_x(-100.0f);
    preset.mutable_min_bound()->set_z(-100.0f);
    preset.mutable_max_bound()->set_x(100.0f);
    preset.mutable_max_bound()->set_z(100.0f);

    DynamicTrackTable table;
    DynamicTrackHeights heights;
    importPreset(table, heights, preset, true);
    EXPECT_EQ(table.bounds.corner0, Vector3(-100.0f, 0.0f, -100.0f));
    EXPECT_EQ(table.bounds.corner1, Vector3(100.0f, 0.0f, 100.0f));
    EXPECT_EQ(table.activeTiles, (std::vector<int32_t>{kTileA, kTileB}));
    EXPECT_TRUE(table.tiles[kTileA] == state.live[kTileA]);
    EXPECT_TRUE(table.tiles[kTileB] == state.live[kTileB]);
    ASSERT_EQ(heights.tiles[kTileA].size(), 4096u);
    for (int32_t i = 0; i < kCellCount; ++i) {
        const auto& sample = heights.tiles[kTileA][static_cast<size_t>(i)];
        ASSERT_EQ(sample.height != nullptr, i % 5 == 0) << i;
        if (sample.height) {
            EXPECT_EQ(*sample.height, 0.25f * static_cast<float>(i));
        }
    }
    EXPECT_TRUE(heights.tiles[kTileB].empty());
}

TEST(DynamicTrackPresetIO, CompressedPresetRoundTripsWithinHalfAStep) {
    const LiveState state;
    for (TileBlobCodec codec : {TileBlobCodec::zlib, TileBlobCodec::lz4, TileBlobCodec::none}) {
        SCOPED_TRACE(static_cast<int32_t>(codec));
        DynamicTrackPresetCompressedData preset;
        exportCompressedPreset(state.live, state.heights, preset, codec);
        ASSERT_EQ(preset.tiles_size(), 2);
        EXPECT_EQ(preset.h_tiles_size(), 1);

        DynamicTrackTable table;
        DynamicTrackHeights heights;
        importCompressedPreset(table, heights, preset, false, codec);
        EXPECT_EQ(table.activeTiles, (std::vector<int32_t>{kTileA, kTileB}));
        EXPECT_TRUE(heights.tiles[kTileA].empty()) << "heights only when asked for";
        float worst = 0.0f;
        for (int32_t tile : {kTileA, kTileB}) {
            for (size_t i = 0; i < static_cast<size_t>(kCellCount); ++i) {
                const DynamicTrackPatch& in = state.live[static_cast<size_t>(tile)][i];
                const DynamicTrackPatch& out = table.tiles[static_cast<size_t>(tile)][i];
                worst = std::max({worst, std::abs(in.rubber - out.rubber), std::abs(in.wetness - out.wetness)});
                ASSERT_EQ(out.marbles, 0.0f) << "marbles are not stored in a blob";
            }
        }
        EXPECT_LE(worst, 1.0f / 510.0f + 1e-6f);
    }
}

TEST(DynamicTrackPresetIO, ImportReplacesTheTableAndKeepsEarlierHeightSamples) {
    DynamicTrackTable table;
    table.tiles[5].resize(kCellCount);
    table.activeTiles = {5};
    table.dirtyTiles = {5};
    DynamicTrackHeights heights;
    heights.setHeight(7, 0, 1.0f);
    heights.setHeight(9, 2, 8.0f);

    DynamicTrackPresetData preset;
    auto* entry = preset.add_h_tiles();
    entry->set_tile_index(9);
    for (int32_t i = 0; i < kCellCount; ++i) entry->add_patches()->set_height(-9999999.0f);
    entry->mutable_patches(1)->set_height(std::nanf(""));
    entry->mutable_patches(2)->set_height(2.5f);
    entry->mutable_patches(3)->set_height(-4.0f);
    preset.add_existing_tiles(11);  // listed without patch data

    importPreset(table, heights, preset, true);
    EXPECT_TRUE(table.tiles[5].empty());
    EXPECT_TRUE(table.dirtyTiles.empty());
    EXPECT_EQ(table.activeTiles, (std::vector<int32_t>{11}));
    EXPECT_EQ(table.bounds.corner0, Vector3(0.0f)) << "a missing bound counts as zero";
    EXPECT_TRUE(heights.tileIndex.empty());
    EXPECT_TRUE(heights.hasHeight(7, 0)) << "samples stay";
    EXPECT_FALSE(heights.hasHeight(9, 0)) << "the no-height mark stores nothing";
    ASSERT_TRUE(heights.hasHeight(9, 1));
    EXPECT_TRUE(std::isnan(*heights.tiles[9][1].height));
    EXPECT_EQ(*heights.tiles[9][2].height, 2.5f) << "an earlier height is replaced";
    EXPECT_EQ(*heights.tiles[9][3].height, -4.0f);
}

class DynamicTrackPresetLoadTest : public ::testing::Test {
protected:
    static DynamicTrackPresetData presetOf(float rubber, float wetness, float marbles) {
        DynamicTrackPresetData preset;
        auto* entry = preset.add_tiles();
        entry->set_tile_index(kTileA);
        for (int32_t i = 0; i < kCellCount; ++i) {
            auto* patch = entry->add_patches();
            patch->set_rubber(rubber);
            patch->set_wetness(wetness);
            patch->set_marbles(marbles);
        }
        preset.add_existing_tiles(kTileA);
        return preset;
    }

    const DynamicTrackPatch& live(int32_t tile = kTileA) const { return track.liveMap()[static_cast<size_t>(tile)][17]; }
    const DynamicTrackPatch& factor() const { return track.factorMap()[kTileA][17]; }

    DynamicTrack track{TrackData{}, 1, 0.003};
};

TEST_F(DynamicTrackPresetLoadTest, WorkingMapsComeFromThePreset) {
    struct Case {
        const char* what;
        DynamicTrackPatch stored;
        DynamicTrackPatch factor;
        DynamicTrackPatch live;
    };
    const Case cases[] = {
        {"a dry patch runs water off: factor 0.225", {0.3f, 0.0f, 0.2f}, {0.3f, 0.225f, 0.2f}, {0.3f, 0.225f, 0.2f}},
        {"a wet one collects it: factor 1.5", {1.0f, 1.0f, 1.0f}, {1.0f, 1.5f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {"values past the range are clamped", {1.7f, 0.4f, -0.5f}, {1.0f, 0.6f, 0.0f}, {1.0f, 0.6f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadPresetIntoTrack(track, presetOf(c.stored.rubber, c.stored.wetness, c.stored.marbles));
        EXPECT_EQ(track.activeTiles(), (std::vector<int32_t>{kTileA}));
        EXPECT_FLOAT_EQ(factor().rubber, c.factor.rubber);
        EXPECT_FLOAT_EQ(factor().wetness, c.factor.wetness);
        EXPECT_FLOAT_EQ(factor().marbles, c.factor.marbles);
        EXPECT_FLOAT_EQ(live().rubber, c.live.rubber);
        EXPECT_FLOAT_EQ(live().wetness, c.live.wetness);
        EXPECT_FLOAT_EQ(live().marbles, c.live.marbles);
        for (const DynamicTrackTable& table : track.tables().allTables()) {
            EXPECT_EQ(table.tiles[kTileA][17].rubber, c.stored.rubber) << "every copy holds the preset";
        }
    }
}

TEST_F(DynamicTrackPresetLoadTest, ListedAndUnlistedTiles) {
    track.setSimulateWater(false);  // every listed tile is updated
    DynamicTrackPresetData preset = presetOf(0.5f, 0.5f, 0.5f);
    preset.mutable_tiles(0)->set_tile_index(kTileB);  // data, but not listed as in use
    preset.clear_existing_tiles();
    preset.add_existing_tiles(kTileA);  // listed, but no data
    loadPresetIntoTrack(track, preset);
    EXPECT_EQ(track.activeTiles(), (std::vector<int32_t>{kTileA}));
    EXPECT_EQ(live(), (DynamicTrackPatch{0.0f, 0.225f, 0.0f})) << "a listed tile without data counts as all zero";
    EXPECT_TRUE(track.liveMap()[kTileB].empty()) << "loaded but never updated";
    EXPECT_EQ(track.writeTable().tiles[kTileB][17].rubber, 0.5f);
    for (int32_t i = 0; i < 8; ++i) track.update(nullptr, nullptr);
    EXPECT_EQ(track.writeTable().tiles[kTileB][17].rubber, 0.5f);
}

TEST_F(DynamicTrackPresetLoadTest, MalformedPresetChangesNothing) {
    loadPresetIntoTrack(track, presetOf(0.5f, 0.5f, 0.5f));
    DynamicTrackPresetData bad = presetOf(0.1f, 0.1f, 0.1f);
    bad.add_existing_tiles(kTileCount);
    EXPECT_THROW(loadPresetIntoTrack(track, bad), DataException);
    EXPECT_FLOAT_EQ(live().rubber, 0.5f);
    EXPECT_EQ(track.writeTable().tiles[kTileA][17].rubber, 0.5f);
}

TEST_F(DynamicTrackPresetLoadTest, BlobThatDoesNotDecodeLeavesItsTileAtZero) {
    test::CapturedLog log;
    DynamicTrackPresetCompressedData preset;
    auto* broken = preset.add_tiles();
    broken->set_tile_index(kTileA);
    broken->set_patches_blob("not a zlib stream");
    auto* good = preset.add_tiles();
    good->set_tile_index(kTileB);
    good->set_patches_blob(std::string(8192, '\x80'));
    preset.add_existing_tiles(kTileA);
    preset.add_existing_tiles(kTileB);
    loadPresetIntoTrack(track, preset, TileBlobCodec::none);
    EXPECT_TRUE(log.contains("Unexpected raw blob size for tile 300"));
    EXPECT_EQ(track.writeTable().tiles[kTileA][17], DynamicTrackPatch{});
    EXPECT_FLOAT_EQ(track.writeTable().tiles[kTileB][17].rubber, 128.0f / 255.0f);
    EXPECT_EQ(track.activeTiles(), (std::vector<int32_t>{kTileA, kTileB}));
}

TEST_F(DynamicTrackPresetLoadTest, InitialStatusScalesTheFactors) {
    struct Case {
        const char* what;
        bool water;
        float wetnessLevel;
        float liveWetness;
        float publishedWetness;
    };
    // Preset wetness 0.4: factor 0.6.
    const Case cases[] = {
        {"without water the live wetness is the level itself", false, 0.7f, 0.7f, 0.42f},
        {"with water the live wetness carries the factor", true, 0.7f, 0.42f, 0.42f},
        {"a dry start dries every patch", true, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        track.setSimulateWater(c.water);
        loadPresetIntoTrack(track, presetOf(0.8f, 0.4f, 0.3f));
        track.applyInitialStatus(1.0f, c.wetnessLevel, 1.0f);
        EXPECT_FLOAT_EQ(live().rubber, 0.8f);
        EXPECT_FLOAT_EQ(live().marbles, 0.3f);
        EXPECT_FLOAT_EQ(live().wetness, c.liveWetness);
        for (const DynamicTrackTable& table : track.tables().allTables()) {
            EXPECT_FLOAT_EQ(table.tiles[kTileA][17].wetness, c.publishedWetness);
            EXPECT_FLOAT_EQ(table.tiles[kTileA][17].rubber, 0.8f);
        }
    }
    track.applyInitialStatus(0.5f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(live().rubber, 0.4f);
    EXPECT_FLOAT_EQ(live().marbles, 0.0f);
    EXPECT_FLOAT_EQ(track.getMaxPatchValues()[0], 0.8f) << "extremes remember the earlier status";
}

}  // namespace
}  // namespace qv
