// The surface height scan: vertical probes against real colliders of the back end fill in
// the heights of a queued tile and queue the tiles of drivable ground around it.
#include "qvPhysicsQX/DynamicTrack.h"

#include "qvPhysicsCoreODE/CollisionMeshODE.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsQX/PhysicsEngine.h"
#include "support/CapturedLog.h"

#include "LogicScene.pb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qv {
namespace {

constexpr float kGround = 2.0f;  // m, height of the test ground

// A world with a track and a dynamic track on a 2560 m grid (10 m tiles, 0.156 m patches);
// colliders are made on the world's back end and go before it.
class DynamicTrackScanTest : public ::testing::Test {
protected:
    DynamicTrackScanTest() { world.loadTrack(TrackContentData(), {}, true); }

    static TrackData trackData() {
        TrackData data;
        data.mutable_dynamictrack()->set_enabled(true);
        data.mutable_dynamictrack()->set_track_extension_m(2560.0f);
        return data;
    }

    // A square of two triangles at height y, faceUp choosing its front side.
    void addSquare(double minX, double minZ, double maxX, double maxZ, double y, int32_t surfaceType,
                   bool faceUp = true) {
        surfaces.push_back(std::make_unique<SurfaceDef>());
        surfaces.back()->surfaceType = surfaceType;
        surfaces.back()->category = 1;
        const glm::dvec3 vertices[4] = {{minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}};
        const int32_t up[6] = {0, 1, 2, 0, 2, 3};
        const int32_t down[6] = {0, 2, 1, 0, 3, 2};
        colliders.push_back(world.getPhysicsCore()->createCollisionMeshFromArrays(
            vertices, 4, faceUp ? up : down, 6, {1, 1, 1}, 0x1, 468, surfaces.back().get(), 0, nullptr, 0, true));
    }

    // A tyre contact at the point: its patch gets the point's height and its tile is queued.
    void touch(const Vector3& point) {
        const DynamicTrackTable& table = dynamicTrack->writeTable();
        dynamicTrack->applyDeposits(
            {DynamicTrackDeposit{0.0f, 0.0f, 0.0f, point.y, table.tileIndexOf(point), table.patchIndexOf(point)}});
    }

    int32_t tileAt(float x, float z) const { return dynamicTrack->writeTable().tileIndexOf({x, 0.0f, z}); }

    int32_t scannedCount(int32_t tile) const {
        const auto& samples = dynamicTrack->heights().tiles[static_cast<size_t>(tile)];
        return static_cast<int32_t>(
            std::count_if(samples.begin(), samples.end(), [](const auto& s) { return s.scanned; }));
    }

    // Every patch of the tile holds this height.
    void expectAllHeights(int32_t tile, float height) const {
        const auto& samples = dynamicTrack->heights().tiles[static_cast<size_t>(tile)];
        ASSERT_EQ(samples.size(), 4096u);
        for (size_t i = 0; i < samples.size(); ++i) {
            ASSERT_TRUE(samples[i].height) << "patch " << i;
            ASSERT_FLOAT_EQ(*samples[i].height, height) << "patch " << i;
        }
    }

    std::set<int32_t> pending() const {
        return {dynamicTrack->pendingScanTiles().begin(), dynamicTrack->pendingScanTiles().end()};
    }

    PhysicsEngine world{nullptr, true};
    std::vector<std::unique_ptr<SurfaceDef>> surfaces;
    std::vector<std::unique_ptr<CollisionMeshODE>> colliders;
    std::unique_ptr<DynamicTrack> dynamicTrack = std::make_unique<DynamicTrack>(trackData(), 1, 0.003);
};

TEST_F(DynamicTrackScanTest, SpreadsOverTheTileAndQueuesNeighboursOfDrivableGround) {
    struct Row {
        int32_t surfaceType;
        bool spreads;
        const char* what;
    };
    const Row rows[] = {
        {SurfaceDefinitionData::SurfaceType_Asphalt, true, "asphalt queues the eight tiles around"},
        {SurfaceDefinitionData::SurfaceType_Kerb, true, "a kerb is drivable too"},
        {SurfaceDefinitionData::SurfaceType_Grass, false, "grass stores heights in its own tile only"},
        {SurfaceDefinitionData::SurfaceType_Sand, false, "sand likewise"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        colliders.clear();
        dynamicTrack = std::make_unique<DynamicTrack>(trackData(), 1, 0.003);
        addSquare(-15.0, -15.0, 25.0, 25.0, kGround, row.surfaceType);

        const int32_t tile = tileAt(5.0f, 5.0f);
        touch({5.0f, kGround, 5.0f});
        test::CapturedLog log;
        dynamicTrack->scanNextTile(world);

        EXPECT_EQ(scannedCount(tile), 4096);
        EXPECT_EQ(dynamicTrack->patchesScanned(), 4096);
        expectAllHeights(tile, kGround);
        const std::set<int32_t> around = {tileAt(-5, -5), tileAt(5, -5), tileAt(15, -5), tileAt(-5, 5),
                                          tileAt(15, 5),  tileAt(-5, 15), tileAt(5, 15), tileAt(15, 15)};
        EXPECT_EQ(pending(), row.spreads ? around : std::set<int32_t>{});
        for (int32_t next : around) {
            // A queued tile starts with the one height that found it; it is in use for marks.
            EXPECT_EQ(dynamicTrack->heights().tiles[static_cast<size_t>(next)].empty(), !row.spreads);
            EXPECT_EQ(dynamicTrack->liveMap()[static_cast<size_t>(next)].empty(), !row.spreads);
        }
        // Heights reach lower patch numbers one pass later: every pass that ends logs its
        // failures, the last one stops as soon as the tile is done.
        const std::string tileText = std::to_string(tile);
        auto lines = log.messagesOf("gameplay");
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front(),
                  std::make_pair(int32_t{spdlog::level::info}, "scanning tile idx  " + tileText + "  of 1 "));
        EXPECT_EQ(lines.back().second, "erasing tile idx  " + tileText + "  of " + (row.spreads ? "9" : "1"));
        for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].second, "failed casts  0  ");
    }
}

TEST_F(DynamicTrackScanTest, GroundlessPatchesInheritTheReferenceHeightAndARescanCostsOneEmptyPass) {
    const int32_t tile = tileAt(5.0f, 5.0f);
    touch({5.0f, 7.5f, 5.0f});
    dynamicTrack->scanNextTile(world);
    expectAllHeights(tile, 7.5f);
    EXPECT_TRUE(dynamicTrack->pendingScanTiles().empty()) << "nothing hit, so no tile is found";
    EXPECT_TRUE(dynamicTrack->heights().tiles[static_cast<size_t>(tileAt(-5.0f, 5.0f))].empty());

    // A later contact queues the finished tile again: one pass finds nothing to scan.
    touch({5.0f, 7.5f, 5.0f});
    test::CapturedLog log;
    dynamicTrack->scanNextTile(world);
    EXPECT_EQ(dynamicTrack->patchesScanned(), 4096);
    EXPECT_TRUE(dynamicTrack->pendingScanTiles().empty());
    const std::string tileText = std::to_string(tile);
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"scanning tile idx  " + tileText + "  of 1 ", "failed casts  0  ",
                                        "erasing incomplete tile idx  " + tileText + "  of 1"}));
}

TEST_F(DynamicTrackScanTest, GeometryJustAboveEndsThePatchScan) {
    // Seen from above the sheet is a back face and is not hit; the upward probe hits it.
    addSquare(4.0, 4.0, 6.0, 6.0, kGround + 1.0, SurfaceDefinitionData::SurfaceType_Asphalt, false);
    const int32_t tile = tileAt(5.0f, 5.0f);
    const int32_t patch = dynamicTrack->writeTable().patchIndexOf({5.0f, 0.0f, 5.0f});
    touch({5.0f, kGround, 5.0f});
    test::CapturedLog log;
    dynamicTrack->scanNextTile(world);

    EXPECT_EQ(dynamicTrack->patchesScanned(), 1);
    EXPECT_TRUE(dynamicTrack->heights().tiles[static_cast<size_t>(tile)][static_cast<size_t>(patch)].scanned);
    EXPECT_EQ(std::count_if(dynamicTrack->heights().tiles[static_cast<size_t>(tile)].begin(),
                            dynamicTrack->heights().tiles[static_cast<size_t>(tile)].end(),
                            [](const auto& sample) { return sample.height != nullptr; }),
              1)
        << "no neighbour got a height";
    EXPECT_TRUE(log.contains("erasing incomplete tile idx  " + std::to_string(tile) + "  of 1"));
}

TEST_F(DynamicTrackScanTest, ProbesOffTheGridStoreNothing) {
    // The grid's first patch: five of its nine probes lie outside the grid.
    touch({-1279.95f, 1.0f, -1279.95f});
    ASSERT_EQ(dynamicTrack->pendingScanTiles(), std::vector<int32_t>{0});
    dynamicTrack->scanNextTile(world);
    expectAllHeights(0, 1.0f);
    EXPECT_EQ(scannedCount(0), 4096);
    EXPECT_TRUE(dynamicTrack->pendingScanTiles().empty());
}

TEST_F(DynamicTrackScanTest, NothingRunsWithoutATrackOrWithoutHeightTiles) {
    touch({5.0f, kGround, 5.0f});
    PhysicsEngine trackless(nullptr, true);
    dynamicTrack->scanNextTile(trackless);
    EXPECT_EQ(dynamicTrack->pendingScanTiles().size(), 1u);
    EXPECT_EQ(dynamicTrack->patchesScanned(), 0);

    // Heights from a preset leave the tile list empty: no scan until a contact starts it.
    dynamicTrack->mutableHeights().tileIndex.clear();
    dynamicTrack->scanNextTile(world);
    EXPECT_EQ(dynamicTrack->pendingScanTiles().size(), 1u);
    EXPECT_EQ(dynamicTrack->patchesScanned(), 0);
}

TEST_F(DynamicTrackScanTest, QueuedTileWhoseSamplesWereReplacedIsDropped) {
    const int32_t tile = tileAt(5.0f, 5.0f);
    touch({5.0f, kGround, 5.0f});
    // Heights set from outside need not cover the queued tile.
    DynamicTrackHeights other = dynamicTrack->getHeights();
    other.tiles[static_cast<size_t>(tile)].clear();
    other.setHeight(tileAt(-5.0f, 5.0f), 0, kGround);
    dynamicTrack->setHeights(other);

    test::CapturedLog log;
    dynamicTrack->scanNextTile(world);
    EXPECT_TRUE(dynamicTrack->pendingScanTiles().empty());
    EXPECT_EQ(dynamicTrack->patchesScanned(), 0);
    EXPECT_TRUE(log.contains("erasing incomplete tile idx  " + std::to_string(tile) + "  of 1"));
}

TEST_F(DynamicTrackScanTest, PrepareWaterTileNeedsHeightSamples) {
    const int32_t tile = tileAt(5.0f, 5.0f);
    EXPECT_FALSE(dynamicTrack->prepareWaterTile(tile));
    EXPECT_TRUE(dynamicTrack->liveMap()[static_cast<size_t>(tile)].empty());
    EXPECT_FALSE(dynamicTrack->prepareWaterTile(-1));
    EXPECT_FALSE(dynamicTrack->prepareWaterTile(65536));

    dynamicTrack->mutableHeights().setHeight(tile, 10, 1.0f);
    EXPECT_TRUE(dynamicTrack->prepareWaterTile(tile));
    EXPECT_EQ(dynamicTrack->liveMap()[static_cast<size_t>(tile)].size(), 4096u);
    EXPECT_TRUE(dynamicTrack->writeTable().hasTile(tile));
}

}  // namespace
}  // namespace qv
