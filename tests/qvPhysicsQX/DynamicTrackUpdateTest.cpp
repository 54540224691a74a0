// The dynamic track's update cycle: slices, batches, publishing, the wetness factor and the
// water flow between patches.
#include "qvPhysicsQX/DynamicTrack.h"
#include "qvPhysicsQX/DynamicTrackPresetIO.h"

#include "qvCommon/Fiber.h"
#include "qvCommon/JobQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace qv {
namespace {

constexpr int32_t kTile = 128 * 256 + 128;  // the tile around the origin of the default grid

int32_t patchAt(int32_t column, int32_t row) { return column + kCellsPerSide * row; }

// A track without rain, drainage or evaporation, so only the update itself moves values.
class DynamicTrackUpdateTest : public ::testing::Test {
protected:
    void makeTrack(int32_t tilesPerStep, bool water) {
        track = std::make_unique<DynamicTrack>(TrackData{}, tilesPerStep, 0.003);
        DynamicTrackParameters p;
        p.evaporation_rate = 0.0f;
        p.wetness_drain_per_second = 0.0f;
        track->setParameters(p);
        track->setSimulateWater(water);
    }

    // Tiles in use, loaded as a preset with the given wetness everywhere.
    void loadTiles(const std::vector<int32_t>& tiles, float wetness = 0.0f) {
        DynamicTrackPresetData preset;
        for (int32_t tile : tiles) {
            auto* entry = preset.add_tiles();
            entry->set_tile_index(tile);
            for (int32_t i = 0; i < kCellCount; ++i) entry->add_patches()->set_wetness(wetness);
            preset.add_existing_tiles(tile);
        }
        loadPresetIntoTrack(*track, preset);
    }

    // A wet patch with a surface height, as a tyre would leave it.
    void wetPatch(int32_t tile, int32_t patch, float wetness, float height) {
        DynamicTrackDeposit deposit;
        deposit.wetness = wetness;
        deposit.height = height;
        deposit.tile = tile;
        deposit.patch = patch;
        track->applyDeposits({deposit});
    }

    float live(int32_t tile, int32_t patch) const {
        return track->liveMap()[static_cast<size_t>(tile)][static_cast<size_t>(patch)].wetness;
    }

    void update(int32_t times = 1) {
        for (int32_t i = 0; i < times; ++i) track->update(nullptr, nullptr);
    }

    std::unique_ptr<DynamicTrack> track;
};

TEST_F(DynamicTrackUpdateTest, SlicesRunThroughTheTileInQuarters) {
    makeTrack(1, false);
    const std::pair<int32_t, int32_t> expected[] = {{0, 1024}, {1024, 2048}, {2048, 3072}, {3072, 4096}, {0, 1024}};
    for (const auto& [start, end] : expected) {
        track->advancePatchSlice();
        EXPECT_EQ(track->sliceStart(), start);
        EXPECT_EQ(track->sliceEnd(), end);
    }
}

TEST_F(DynamicTrackUpdateTest, TimeBetweenVisitsGrowsWithTheTilesPerBatch) {
    struct Case {
        const char* what;
        int32_t tilesPerStep;
        int32_t activeTiles;
        float expected;  // s
    };
    const Case cases[] = {
        {"no tile: four steps", 1, 0, 0.012f},
        {"as many tiles as a batch holds: four steps", 4, 4, 0.012f},
        {"100 tiles one by one: 100 batches of four steps", 1, 100, 1.2f},
        {"10 tiles in batches of 4", 4, 10, 0.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeTrack(c.tilesPerStep, false);
        std::vector<int32_t> tiles;
        for (int32_t i = 0; i < c.activeTiles; ++i) tiles.push_back(kTile + 3 * i);
        loadTiles(tiles);
        EXPECT_FLOAT_EQ(track->tileTimeStep(), c.expected);
    }
}

TEST_F(DynamicTrackUpdateTest, BatchesArePublishedAfterFourStepsAndTheCursorWraps) {
    makeTrack(2, false);
    const std::vector<int32_t> tiles = {kTile, kTile + 5, kTile + 10};
    loadTiles(tiles);
    const float roadBefore = track->climate().roadTemperature;

    update(3);
    track->advanceReader();
    EXPECT_TRUE(track->readTable().dirtyTiles.empty()) << "nothing published before the fourth slice";

    update();
    EXPECT_EQ(track->tileCursor(), 2);
    track->advanceReader();
    EXPECT_EQ(track->readTable().dirtyTiles, (std::vector<int32_t>{kTile, kTile + 5}));
    EXPECT_EQ(track->readTable().activeTiles, tiles);

    // The short batch at the end of the list, then back to the start.
    update(4);
    EXPECT_EQ(track->tileCursor(), 0);
    track->advanceReader();
    EXPECT_EQ(track->readTable().dirtyTiles, (std::vector<int32_t>{kTile + 10}));
    EXPECT_TRUE(track->writeTable().dirtyTiles.empty());
    EXPECT_NE(track->climate().roadTemperature, roadBefore) << "the climate advances every step";
}

TEST_F(DynamicTrackUpdateTest, DirtyTilesOfACopyTheReaderSkippedAreNotLost) {
    makeTrack(1, false);
    loadTiles({kTile, kTile + 7});
    update(8);  // two publishes; the reader takes only the latest copy
    track->advanceReader();
    std::vector<int32_t> dirty = track->readTable().dirtyTiles;
    std::sort(dirty.begin(), dirty.end());
    EXPECT_EQ(dirty, (std::vector<int32_t>{kTile, kTile + 7}));
}

TEST_F(DynamicTrackUpdateTest, WithoutWaterThePublishedWetnessIsScaledByTheFactor) {
    struct Case {
        const char* what;
        float presetWetness;  // gives the factor: 1 -> 1.5, 0 -> 0.225
        float level;          // live wetness
        float published;
    };
    const Case cases[] = {
        {"factor 1.5 reaches 1 at a live wetness of 2/3", 1.0f, 2.0f / 3.0f, 1.0f},
        {"factor 1.5 does not go past 1", 1.0f, 0.9f, 1.0f},
        {"factor 0.225 keeps 0.225 of the live value", 0.0f, 0.8f, 0.8f * 0.225f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeTrack(1, false);
        loadTiles({kTile}, c.presetWetness);
        track->applyInitialStatus(1.0f, c.level, 1.0f);
        update(4);
        track->advanceReader();
        const DynamicTrackTable& read = track->readTable();
        for (int32_t patch : {0, 2047, 4095}) {
            EXPECT_FLOAT_EQ(read.tiles[kTile][static_cast<size_t>(patch)].wetness, c.published);
            EXPECT_FLOAT_EQ(live(kTile, patch), c.level) << "the live value is not scaled";
        }
    }
}

TEST_F(DynamicTrackUpdateTest, WithWaterThePublishedWetnessIsTheLiveOne) {
    makeTrack(1, true);
    const int32_t patch = patchAt(10, 10);
    wetPatch(kTile, patch, 0.6f, 2.0f);
    update(4);
    track->advanceReader();
    EXPECT_FLOAT_EQ(track->readTable().tiles[kTile][static_cast<size_t>(patch)].wetness, 0.6f);
    EXPECT_FLOAT_EQ(track->getMaxPatchValues()[1], 0.6f);
}

TEST_F(DynamicTrackUpdateTest, WaterRunsDownhillUntilTheGiverKeepsItsShare) {
    struct Case {
        const char* what;
        float highHeight;  // m, of the wet patch; the dry one is at 0
        bool capped;       // the wet patch is left with 0.05
    };
    const Case cases[] = {
        {"a gentle slope moves a little", 1.0f, false},
        {"a steep one moves all but 0.05", 100.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeTrack(1, true);
        const int32_t wet = patchAt(10, 10);
        const int32_t dry = patchAt(11, 10);
        wetPatch(kTile, wet, 0.9f, c.highHeight);
        wetPatch(kTile, dry, 0.0f, 0.0f);
        update();
        EXPECT_LT(live(kTile, wet), 0.9f);
        EXPECT_GT(live(kTile, dry), 0.0f);
        EXPECT_NEAR(live(kTile, wet) + live(kTile, dry), 0.9f, 1e-6f) << "water is moved, not made";
        if (c.capped) {
            EXPECT_NEAR(live(kTile, wet), 0.05f, 1e-6f);
            EXPECT_NEAR(live(kTile, dry), 0.85f, 1e-6f);
        } else {
            EXPECT_GT(live(kTile, wet), 0.8f);
        }
    }
}

TEST_F(DynamicTrackUpdateTest, WaterDoesNotClimbAndSkipsPatchesWithoutHeight) {
    makeTrack(1, true);
    const int32_t low = patchAt(10, 10);
    wetPatch(kTile, low, 0.5f, 0.0f);
    wetPatch(kTile, patchAt(11, 10), 0.0f, 5.0f);  // higher ground, dry
    wetPatch(kTile, patchAt(10, 11), 0.0f, 0.0f);
    // A neighbour with a height that is not a number takes no part.
    track->mutableHeights().tiles[kTile][static_cast<size_t>(patchAt(9, 10))].height =
        std::make_shared<float>(std::nanf(""));
    update();
    EXPECT_FLOAT_EQ(live(kTile, patchAt(11, 10)), 0.0f);
    EXPECT_FLOAT_EQ(live(kTile, patchAt(9, 10)), 0.0f);
    EXPECT_GT(live(kTile, patchAt(10, 11)), 0.0f) << "level ground shares";
    for (int32_t patch : {low, patchAt(10, 11)}) EXPECT_FALSE(std::isnan(live(kTile, patch)));
}

TEST_F(DynamicTrackUpdateTest, NeighboursAcrossATileBorderShareTheirWater) {
    makeTrack(2, true);
    const int32_t left = patchAt(63, 5);
    const int32_t right = patchAt(0, 5);
    wetPatch(kTile, left, 0.8f, 0.0f);
    wetPatch(kTile + 1, right, 0.2f, 3.0f);
    update();
    EXPECT_FLOAT_EQ(live(kTile, left), 0.5f);
    EXPECT_FLOAT_EQ(live(kTile + 1, right), 0.5f);
}

// The same scene stepped inline and as jobs on three workers gives the same numbers.
TEST_F(DynamicTrackUpdateTest, WaterJobsGiveTheSameResultAsTheCallingThread) {
    const std::vector<int32_t> tiles = {kTile, kTile + 1, kTile + 256, kTile + 9, kTile + 2000, kTile + 4000};
    auto scene = [&] {
        makeTrack(static_cast<int32_t>(tiles.size()), true);
        for (size_t k = 0; k < tiles.size(); ++k) {
            for (int32_t i = 0; i < kCellCount; i += 3) {
                const float wetness = static_cast<float>((i * 7 + static_cast<int32_t>(k) * 13) % 100) / 100.0f;
                wetPatch(tiles[k], i, wetness, static_cast<float>((i * 5) % 17) * 0.01f);
            }
        }
    };
    scene();
    update(8);
    const DynamicTrackPatchTiles inlineLive = track->liveMap();
    const auto inlineMax = track->getMaxPatchValues();

    convertThreadToFiber();
    JobQueue queue("Physics", {~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}});
    std::atomic<int> counter{0};
    scene();
    for (int32_t i = 0; i < 8; ++i) track->update(&queue, &counter);
    EXPECT_EQ(counter.load(), 0);
    EXPECT_TRUE(track->liveMap() == inlineLive);
    EXPECT_EQ(track->getMaxPatchValues(), inlineMax);
}

}  // namespace
}  // namespace qv
