// Tyre marks on the dynamic track: trail samples, deposits and their effect on the patches.
#include "qvPhysicsQX/DynamicTrack.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv {
namespace {

// A 256 m grid round the origin: 1 m tiles of 1/64 m patches.
TrackData smallTrack() {
    TrackData data;
    data.mutable_dynamictrack()->set_track_extension_m(256.0f);
    return data;
}

constexpr int32_t kTile = 128 + 256 * 128;      // the tile from (0, 0) to (1, 1)
constexpr int32_t kPatch = 19 + 64 * 19;        // the patch under kPoint
const Vector3 kPoint{0.3f, 0.5f, 0.3f};

class DynamicTrackMarksTest : public ::testing::Test {
protected:
    DynamicTrackPatch& published(int32_t tile = kTile, int32_t patch = kPatch) {
        return track.writeTable().tiles[static_cast<size_t>(tile)][static_cast<size_t>(patch)];
    }
    const DynamicTrackPatch& live(int32_t tile = kTile, int32_t patch = kPatch) const {
        return track.liveMap()[static_cast<size_t>(tile)][static_cast<size_t>(patch)];
    }
    DynamicTrackDeposit depositAt(int32_t tile, int32_t patch, float rubber, float wetness, float marbles = 0) {
        return {rubber, wetness, marbles, 0.5f, tile, patch};
    }

    DynamicTrack track{smallTrack(), 1, 0.003};
};

TEST_F(DynamicTrackMarksTest, TrailSamplesAlongTheWheelsPath) {
    const Vector3 start{10.0f, 0.0f, 10.0f};
    struct Case {
        const char* what;
        bool traceValid;
        Vector3 move;       // from start to the contact
        Vector3 velocity;
        float wheelSpeed, timeStep, ndSlip;
        size_t count;
        float rubber;       // of each sample
        float removal;      // of each sample
    };
    const Case cases[] = {
        {"first sample: at the contact, no rubber", false, {1, 0, 0}, {0, 0, 30}, 0, 0.003f, 1.0f, 1, 0.0f, 0.9f},
        {"worked figures: 30 m/s, slip 0.3, 0.09 m", true, {0, 0, 0.09f}, {0, 0, 30}, 0, 0.003f, 0.3f, 1, 0.27f,
         0.9f},
        {"a wheel that did not move", true, {0, 0, 0}, {0, 0, 30}, 0, 0.003f, 0.3f, 1, 0.27f, 0.9f},
        {"slip below the minimum lays no rubber", true, {0, 0, 0.09f}, {0, 0, 30}, 0, 0.003f, 0.29f, 1, 0.0f, 0.9f},
        {"slip beyond the maximum counts as 3, sign dropped", true, {0, 0, 0.09f}, {0, 0, 30}, 0, 0.003f, -8.0f, 1,
         2.7f, 0.9f},
        {"0.5 m: three samples sharing the step", true, {0, 0, 0.5f}, {0, 0, 30}, 0, 0.003f, 0.3f, 3, 0.09f, 0.3f},
        {"a 50 m jump still gives ten samples", true, {50, 0, 0}, {0, 0, 30}, 0, 0.003f, 0.3f, 10, 0.027f, 0.09f},
        {"a spinning wheel counts 0.3 x its speed", true, {0, 0, 0}, {0, 0, 1}, 200, 0.003f, 0.3f, 1, 0.54f, 1.8f},
        {"no step time: no samples", true, {0, 0, 0.09f}, {0, 0, 30}, 0, 0.0f, 0.3f, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DynamicTrackWheelSample sample{start + c.move, c.velocity, c.wheelSpeed, c.timeStep, c.ndSlip};
        std::vector<DynamicTrackTrailSample> trail;
        DynamicTrackContactTrace traceOut;
        track.sampleWheel(sample, {start, c.traceValid}, trail, traceOut);
        EXPECT_TRUE(traceOut.valid);
        EXPECT_EQ(traceOut.point, start + c.move);
        ASSERT_EQ(trail.size(), c.count);
        const Vector3 from = c.traceValid ? start : start + c.move;
        for (size_t k = 0; k < trail.size(); ++k) {
            const float along = (static_cast<float>(k) + 0.5f) / static_cast<float>(c.count);
            const Vector3 expected = from + along * (start + c.move - from);
            EXPECT_NEAR(glm::length(trail[k].point - expected), 0.0f, 1e-4) << k;
            EXPECT_NEAR(trail[k].rubber, c.rubber, 1e-5) << k;
            EXPECT_NEAR(trail[k].wetnessRemoval, c.removal, 1e-5) << k;
            EXPECT_EQ(trail[k].marbles, 0.0f);
        }
    }
}

TEST_F(DynamicTrackMarksTest, ABrokenContactGivesOneSampleAndNoDeposit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<DynamicTrackTrailSample> trail;
    DynamicTrackContactTrace traceOut;
    track.sampleWheel({{nan, 0, nan}, {0, 0, 30}, 0, 0.003f, 0.3f}, {kPoint, true}, trail, traceOut);
    ASSERT_EQ(trail.size(), 1u);
    track.ensureTile(kTile);
    std::vector<DynamicTrackDeposit> deposits;
    track.addDeposit(trail[0].point, trail[0].rubber, trail[0].wetnessRemoval, deposits);
    EXPECT_TRUE(deposits.empty());
}

TEST_F(DynamicTrackMarksTest, DepositsOnlyOnTilesInUse) {
    std::vector<DynamicTrackDeposit> deposits;
    track.addDeposit(kPoint, 0.1f, 0.2f, deposits);
    EXPECT_TRUE(deposits.empty()) << "tile not in use";
    track.ensureTile(kTile);
    track.addDeposit({500.0f, 0.0f, 0.0f}, 0.1f, 0.2f, deposits);
    EXPECT_TRUE(deposits.empty()) << "off the grid";

    track.addDeposit(kPoint, 0.1f, 0.2f, deposits);
    ASSERT_EQ(deposits.size(), 1u);
    const DynamicTrackDeposit& d = deposits[0];
    EXPECT_EQ(d.tile, kTile);
    EXPECT_EQ(d.patch, kPatch);
    EXPECT_EQ(d.rubber, 0.1f);
    EXPECT_EQ(d.wetness, -0.2f);
    EXPECT_EQ(d.marbles, 0.0f);
    EXPECT_EQ(d.height, 0.5f);
}

TEST_F(DynamicTrackMarksTest, DepositsReadThePublishedPatch) {
    track.ensureTile(kTile);
    struct Case {
        const char* what;
        DynamicTrackPatch patch;
        float rubber, marbles;
    };
    const Case cases[] = {
        {"dry and clean", {0, 0.05f, 0.1f}, 0.1f, 0.0f},
        {"wet: no rubber", {0, 0.06f, 0}, 0.0f, 0.0f},
        {"marbles: some cleared", {0, 0, 0.11f}, 0.1f, -0.0003f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        published() = c.patch;
        std::vector<DynamicTrackDeposit> deposits;
        track.addDeposit(kPoint, 0.1f, 0.2f, deposits);
        ASSERT_EQ(deposits.size(), 1u);
        EXPECT_EQ(deposits[0].rubber, c.rubber);
        EXPECT_EQ(deposits[0].marbles, c.marbles);
    }
}

TEST_F(DynamicTrackMarksTest, ApplyingDepositsWithWaterBringsTilesIntoUse) {
    const int32_t other = kTile + 1;
    track.applyDeposits({depositAt(kTile, kPatch, 0.3f, -0.1f), depositAt(other, 0, 0.2f, 0.0f),
                         depositAt(kTile, kPatch + 1, 0.1f, 0.0f)});
    EXPECT_EQ(track.activeTiles(), (std::vector<int32_t>{kTile, other}));
    EXPECT_EQ(track.writeTable().activeTiles, track.activeTiles());
    EXPECT_EQ(track.writeTable().dirtyTiles, (std::vector<int32_t>{kTile, other}));
    EXPECT_EQ(track.pendingScanTiles(), (std::vector<int32_t>{kTile, other}));
    EXPECT_EQ(track.factorMap()[kTile].size(), 4096u);
    EXPECT_EQ(live(), (DynamicTrackPatch{0.3f, 0.0f, 0.0f}));
    EXPECT_EQ(published(), live());
    EXPECT_EQ(published(other, 0).rubber, 0.2f);

    // The first height of a patch stays.
    EXPECT_TRUE(track.heights().hasHeight(kTile, kPatch));
    track.applyDeposits({{0, 0, 0, 9.0f, kTile, kPatch}});
    EXPECT_EQ(*track.heights().tiles[kTile][kPatch].height, 0.5f);
    EXPECT_EQ(track.heights().tileIndex, (std::vector<int32_t>{kTile, other}));
    EXPECT_EQ(track.pendingScanTiles().size(), 2u);

    // After a publish the new write table gets the tile again, from zero, with the marked patch.
    track.tables().publish();
    track.applyDeposits({depositAt(kTile, kPatch, 0.1f, 0.0f)});
    EXPECT_EQ(track.activeTiles().size(), 2u);
    EXPECT_EQ(track.writeTable().activeTiles, track.activeTiles());
    EXPECT_FLOAT_EQ(published().rubber, 0.4f);
    EXPECT_EQ(published(kTile, kPatch + 1).rubber, 0.0f) << "only marked patches are copied";
}

TEST(DynamicTrackMarks, ApplyingADepositToAPatch) {
    struct Case {
        const char* what;
        DynamicTrackPatch before;
        DynamicTrackDeposit deposit;  // rubber, wetness, marbles
        DynamicTrackPatch after;
    };
    const Case cases[] = {
        {"rubber on a dry patch", {0.5f, 0.001f, 0}, {0.2f, 0, 0}, {0.7f, 0.001f, 0}},
        {"no rubber sticks to a wet patch", {0.5f, 0.002f, 0}, {0.2f, 0, 0}, {0.5f, 0.002f, 0}},
        {"rubber held at 1", {0.9f, 0, 0}, {0.5f, 0, 0}, {1.0f, 0, 0}},
        {"wetness not below 0", {0, 0.3f, 0}, {0, -0.9f, 0}, {0, 0, 0}},
        {"marbles not below 0", {0, 0, 0.0001f}, {0, 0, -0.0003f}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DynamicTrack track{smallTrack(), 1, 0.003};
        track.ensureTile(kTile);
        // Rubber first: it only sticks while the patch is dry.
        track.applyDeposit(kTile, kPatch, {c.before.rubber, 0, c.before.marbles, 0, kTile, kPatch});
        track.applyDeposit(kTile, kPatch, {0, c.before.wetness, 0, 0, kTile, kPatch});
        const DynamicTrackPatch& live = track.liveMap()[kTile][kPatch];
        ASSERT_EQ(live, c.before);
        track.applyDeposit(kTile, kPatch, c.deposit);
        EXPECT_NEAR(live.rubber, c.after.rubber, 1e-6);
        EXPECT_NEAR(live.wetness, c.after.wetness, 1e-6);
        EXPECT_NEAR(live.marbles, c.after.marbles, 1e-6);
        EXPECT_EQ(track.writeTable().tiles[kTile][kPatch], live);
    }
}

TEST_F(DynamicTrackMarksTest, WithoutWaterOnlyTilesInUseTakeMarks) {
    track.setSimulateWater(false);
    track.applyDeposits({depositAt(kTile, kPatch, 0.3f, -0.1f)});
    EXPECT_TRUE(track.activeTiles().empty());
    EXPECT_TRUE(track.liveMap()[kTile].empty());
    EXPECT_TRUE(track.pendingScanTiles().empty());
    EXPECT_FALSE(track.heights().hasHeight(kTile, kPatch));
}

TEST_F(DynamicTrackMarksTest, RecordsOffTheGridAreSkipped) {
    track.ensureTile(kTile);
    for (const bool water : {true, false}) {
        SCOPED_TRACE(water);
        track.setSimulateWater(water);
        track.applyDeposits({depositAt(-1, 0, 0.3f, 0), depositAt(65536, 0, 0.3f, 0), depositAt(kTile, 4096, 0.3f, 0),
                             depositAt(kTile, -1, 0.3f, 0)});
        track.applyDeposit(kTile, 4096, depositAt(kTile, 4096, 0.3f, 0));
        EXPECT_EQ(track.activeTiles(), (std::vector<int32_t>{kTile}));
        EXPECT_TRUE(track.pendingScanTiles().empty());
    }
}

TEST_F(DynamicTrackMarksTest, ReadingThePatchUnderAPoint) {
    EXPECT_EQ(track.getPatchAt(kPoint), DynamicTrackPatch{}) << "tile not in use";
    track.ensureTile(kTile);
    published() = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(track.getPatchAt(kPoint), (DynamicTrackPatch{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(track.getPatchAt({0.3f, 99.0f, 0.3f}), (DynamicTrackPatch{0.1f, 0.2f, 0.3f})) << "height plays no part";
    EXPECT_EQ(track.getPatchAt({0.32f, 0.0f, 0.3f}), DynamicTrackPatch{}) << "the next patch";
    EXPECT_EQ(track.getPatchAt({129.0f, 0.0f, 0.3f}), DynamicTrackPatch{}) << "off the grid";
}

TEST_F(DynamicTrackMarksTest, AWheelRollingOverADryPatchLaysRubberAndDriesAWetOne) {
    track.ensureTile(kTile);
    DynamicTrackContactTrace trace{kPoint - Vector3(0, 0, 0.09f), true};
    std::vector<DynamicTrackTrailSample> trail;
    track.sampleWheel({kPoint, {0, 0, 30}, 0, 0.003f, 0.3f}, trace, trail, trace);
    std::vector<DynamicTrackDeposit> deposits;
    for (const auto& s : trail) track.addDeposit(s.point, s.rubber, s.wetnessRemoval, deposits);
    ASSERT_EQ(deposits.size(), 1u);
    track.applyDeposits(deposits);
    EXPECT_FLOAT_EQ(track.getPatchAt(kPoint - Vector3(0, 0, 0.045f)).rubber, 0.27f);
}

}  // namespace
}  // namespace qv
