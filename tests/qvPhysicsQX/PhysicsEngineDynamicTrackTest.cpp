// The world's dynamic track: creation from the track data with the global settings and the
// session's preset, the status, import and export commands, and the height copies.
#include "qvPhysicsQX/PhysicsEngine.h"

#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsQX/DynamicTrackPresets.h"
#include "qvPhysicsQX/TrackDataRules.h"
#include "support/CapturedLog.h"
#include "support/ExpectError.h"
#include "support/FileTestSupport.h"

#include "LogicScene.pb.h"
#include "TrackData.pb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

constexpr float kHalfSide = 1280.0f;  // m, the test track's grid is 2560 m square
constexpr int32_t kTile = 32896;      // the tile from (0, 0) to (10, 10)
const std::string kFolder = "content/tracks/ring";
const std::string kPresetPath = kFolder + "/dynamic_track/dry.dynamictrackpresetcompressed";

class PhysicsEngineDynamicTrackTest : public ::testing::Test {
protected:
    PhysicsEngineDynamicTrackTest() { resources.addLooseFileRoot(folder.path()); }

    std::unique_ptr<PhysicsEngine> makeWorld(bool noPrediction = false, bool enabled = true) {
        auto world = std::make_unique<PhysicsEngine>(&resources, noPrediction);
        TrackData data;
        data.mutable_dynamictrack()->set_enabled(enabled);
        data.mutable_dynamictrack()->set_track_extension_m(2 * kHalfSide);
        test::writeFile(folder / (kFolder + "/ring.track"), data.SerializeAsString());
        TrackContentData content;
        content.set_folder_path(kFolder);
        content.set_track_data_path(kFolder + "/ring.track");
        world->loadTrack(content, {}, noPrediction);
        return world;
    }

    // One tile of rubber 0.8 and wetness 0.4, with heights on every other patch.
    static DynamicTrackPresetState presetState() {
        DynamicTrackPresetState state({-kHalfSide, 0.0f, -kHalfSide}, {kHalfSide, 0.0f, kHalfSide});
        state.patches.tiles[kTile].assign(kCellCount, DynamicTrackPresetPatch{0.8f, 0.4f, 0.0f});
        state.heights.tiles[kTile].assign(kCellCount, kNoPatchHeight);
        for (size_t i = 0; i < static_cast<size_t>(kCellCount); i += 2) state.heights.tiles[kTile][i] = 3.0f;
        state.liveTiles = {kTile};
        return state;
    }

    void writeSessionPreset() {
        test::writeFile(folder / kPresetPath, writeDynamicTrackPresetCompressed(presetState()).SerializeAsString());
    }

    test::TempFolder folder;
    ResourceManager resources{{}};
};

const DynamicTrackPatch& livePatch(const PhysicsEngine& world, size_t patch = 0) {
    return world.dynamicTrack->liveMap()[kTile][patch];
}

TEST_F(PhysicsEngineDynamicTrackTest, TilesPerStepAndWaterFollowPredictionAndTheWaterRequest) {
    struct Row {
        bool noPrediction;
        bool simulateWater;
        int32_t tilesPerStep;
    };
    // Without prediction the dynamic track always simulates water.
    const Row rows[] = {{false, false, 1}, {true, false, 4}, {false, true, 4}, {true, true, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "noPrediction " << row.noPrediction << ", water " << row.simulateWater);
        auto world = makeWorld(row.noPrediction);
        world->createDynamicTrack(1.0f, 0.0f, 0.0f, row.simulateWater);
        ASSERT_NE(world->dynamicTrack, nullptr);
        EXPECT_TRUE(world->dynamicTrackActive);
        EXPECT_EQ(world->simulateWater, row.simulateWater);
        EXPECT_EQ(world->dynamicTrackTilesPerStep, row.tilesPerStep);
        EXPECT_EQ(world->dynamicTrack->tilesPerStep(), row.tilesPerStep);
        EXPECT_EQ(world->dynamicTrack->simulateWater(), row.noPrediction || row.simulateWater);
        EXPECT_EQ(world->dynamicTrack->writeTable().bounds.corner0, Vector3(-kHalfSide, 0.0f, -kHalfSide));
    }
}

TEST_F(PhysicsEngineDynamicTrackTest, DisabledDynamicTrackCreatesNothing) {
    auto world = makeWorld(false, false);
    world->createDynamicTrack(1.0f, 0.0f, 0.0f, true);
    EXPECT_EQ(world->dynamicTrack, nullptr);
    EXPECT_FALSE(world->dynamicTrackActive);
    world->step(0.003f, 3.0, 3.0);
    EXPECT_EQ(world->dynamicTrack, nullptr);
}

TEST_F(PhysicsEngineDynamicTrackTest, WithoutTrackDataOnlyAnEarlierWaterRequestMakesAnEmptyTrack) {
    PhysicsEngine bare(&resources, false);
    bare.createDynamicTrack(1.0f, 0.0f, 0.0f, true);  // the argument does not count here
    EXPECT_EQ(bare.dynamicTrack, nullptr);
    EXPECT_FALSE(bare.dynamicTrackActive);

    auto world = makeWorld();
    world->createDynamicTrack(1.0f, 0.0f, 0.0f, true);
    const DynamicTrack* first = world->dynamicTrack.get();
    world->trackData.reset();
    world->createDynamicTrack(1.0f, 0.0f, 0.0f, false);
    ASSERT_NE(world->dynamicTrack, nullptr);
    EXPECT_NE(world->dynamicTrack.get(), first);
    EXPECT_TRUE(world->dynamicTrackActive);
    EXPECT_TRUE(world->dynamicTrack->simulateWater());
    EXPECT_EQ(world->dynamicTrack->tilesPerStep(), 4);
    EXPECT_EQ(world->dynamicTrack->liveMap().size(), 65536u);
    EXPECT_EQ(world->dynamicTrack->factorMap().size(), 65536u);
    EXPECT_TRUE(world->dynamicTrack->activeTiles().empty());
    // The default grid of 6000 m.
    EXPECT_EQ(world->dynamicTrack->writeTable().bounds.corner0, Vector3(-3000.0f, 0.0f, -3000.0f));
}

TEST_F(PhysicsEngineDynamicTrackTest, GlobalSettingsAreReadAtEveryCreation) {
    auto world = makeWorld();
    world->createDynamicTrack(1.0f, 0.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(world->greenTrackGrip, 0.96f);
    EXPECT_FLOAT_EQ(world->rubberedGripIncrease, 0.04f);
    EXPECT_FLOAT_EQ(world->rubberedGripReductionPerWetness, 0.1f);
    EXPECT_FLOAT_EQ(world->dynamicTrack->parameters().rubber_gain, 10.0f);

    DynamicTrackSettingsData settings = defaultDynamicTrackSettings();
    settings.set_green_track_grip(0.9f);
    settings.set_rubbered_grip_increase(0.07f);
    settings.set_rubbered_grip_reduction_per_wetness(0.2f);
    settings.set_rubber_gain(12.0f);
    test::writeFile(folder / dynamicTrackSettingsPath(), settings.SerializeAsString());
    world->createDynamicTrack(1.0f, 0.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(world->greenTrackGrip, 0.9f);
    EXPECT_FLOAT_EQ(world->rubberedGripIncrease, 0.07f);
    EXPECT_FLOAT_EQ(world->rubberedGripReductionPerWetness, 0.2f);
    EXPECT_FLOAT_EQ(world->dynamicTrack->parameters().rubber_gain, 12.0f);

    // A changed file is read again, not taken from the message cache.
    settings.set_rubber_gain(14.0f);
    test::writeFile(folder / dynamicTrackSettingsPath(), settings.SerializeAsString());
    world->createDynamicTrack(1.0f, 0.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(world->dynamicTrack->parameters().rubber_gain, 14.0f);

    // Without the file the defaults come back, the grip values with the rest.
    std::filesystem::remove(folder / dynamicTrackSettingsPath());
    world->createDynamicTrack(1.0f, 0.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(world->greenTrackGrip, 0.96f);
    EXPECT_FLOAT_EQ(world->dynamicTrack->parameters().rubber_gain, 10.0f);
}

TEST_F(PhysicsEngineDynamicTrackTest, SessionPresetStartsTheTrackScaledByTheStatus) {
    writeSessionPreset();
    auto world = makeWorld();
    world->presetName = "dry";
    test::CapturedLog log;
    world->createDynamicTrack(0.5f, 1.0f, 1.0f, true);

    const std::pair<int32_t, std::string> loading{spdlog::level::info, "Loading DynamicTrack preset: " + kPresetPath};
    EXPECT_EQ(log.messagesOf("physics"), std::vector{loading});
    EXPECT_TRUE(world->dynamicTrack->imported());
    EXPECT_EQ(world->dynamicTrack->activeTiles(), std::vector<int32_t>{kTile});
    EXPECT_NEAR(livePatch(*world).rubber, 0.4f, 1.0f / 510.0f);
    // With water the heights come along.
    ASSERT_TRUE(world->dynamicTrack->heights().tiles[kTile][0].height);
    EXPECT_EQ(*world->dynamicTrack->heights().tiles[kTile][0].height, 3.0f);
    EXPECT_FALSE(world->dynamicTrack->heights().tiles[kTile][1].height);

    world->setDynamicTrackStatus(1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(livePatch(*world).rubber, 0.8f, 1.0f / 510.0f);

    // Without prediction the preset's values stand as they are.
    auto unscaled = makeWorld(true);
    unscaled->presetName = "dry";
    unscaled->createDynamicTrack(0.5f, 1.0f, 1.0f, false);
    EXPECT_NEAR(livePatch(*unscaled).rubber, 0.8f, 1.0f / 510.0f);
}

TEST_F(PhysicsEngineDynamicTrackTest, MissingPresetIsLoggedWithThePathAsJoined) {
    auto world = makeWorld();
    test::CapturedLog log;
    world->createDynamicTrack(1.0f, 0.0f, 0.0f, false);  // presetName is empty
    EXPECT_TRUE(log.contains("DynamicTrack preset not found: " + kFolder +
                             "/dynamic_track/.dynamictrackpresetcompressed"));
    EXPECT_TRUE(world->dynamicTrackActive);
    EXPECT_TRUE(world->dynamicTrack->activeTiles().empty());
}

TEST_F(PhysicsEngineDynamicTrackTest, UnreadablePresetLeavesTheNewTrackInPlace) {
    test::writeFile(folder / kPresetPath, std::string("\xff\xff\xff\xff", 4));
    auto world = makeWorld();
    world->presetName = "dry";
    EXPECT_EQ(test::errorOf<ResourceException>([&] { world->createDynamicTrack(1.0f, 0.0f, 0.0f, false); }),
              "Couldn't parse message from data");
    ASSERT_NE(world->dynamicTrack, nullptr);
    EXPECT_FALSE(world->dynamicTrackActive);
    ASSERT_TRUE(world->dynamicTrack->readerMutex().try_lock()) << "the reader mutex is released";
    world->dynamicTrack->readerMutex().unlock();
}

TEST_F(PhysicsEngineDynamicTrackTest, CommandsWithoutADynamicTrackLogAnErrorAndChangeNothing) {
    writeSessionPreset();
    const std::string exported = (folder / "exported.preset").string();
    auto world = makeWorld();
    struct Row {
        const char* command;
        std::function<void()> run;
    };
    const Row rows[] = {
        {"status", [&] { world->setDynamicTrackStatus(1.0f, 1.0f, 1.0f); }},
        {"import", [&] { world->loadDynamicTrackPreset(kPresetPath, true, true); }},
        {"export", [&] { world->exportDynamicTrack(exported, true); }},
        {"get heights", [&] { EXPECT_TRUE(world->getDynamicTrackHeights().tileIndex.empty()); }},
        {"set heights", [&] { world->setDynamicTrackHeights(DynamicTrackHeights()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        test::CapturedLog log;
        row.run();
        const auto lines = log.messagesOf("physics");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].first, spdlog::level::err);
        EXPECT_NE(lines[0].second.find("no dynamic track"), std::string::npos) << lines[0].second;
        EXPECT_EQ(world->dynamicTrack, nullptr);
        EXPECT_FALSE(world->dynamicTrackActive);
    }
    EXPECT_FALSE(std::filesystem::exists(exported));
}

TEST_F(PhysicsEngineDynamicTrackTest, ExportedPresetsImportIntoAnotherWorld) {
    writeSessionPreset();
    auto source = makeWorld();
    source->presetName = "dry";
    source->createDynamicTrack(0.5f, 1.0f, 0.0f, true);
    const auto& sourceLive = source->dynamicTrack->liveMap()[kTile];

    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "raw");
        const std::string path = (folder / (compressed ? "copy.compressed" : "copy.raw")).string();
        source->exportDynamicTrack(path, compressed);

        // The grid's corners go with the tiles.
        std::unique_ptr<google::protobuf::Message> written;
        if (compressed) {
            written = std::make_unique<DynamicTrackPresetCompressedData>();
        } else {
            written = std::make_unique<DynamicTrackPresetData>();
        }
        ASSERT_TRUE(written->ParseFromString(test::readFile(path)));
        Vector3Data minBound;
        minBound.set_x(-kHalfSide);
        minBound.set_z(-kHalfSide);
        const auto* field = written->GetDescriptor()->FindFieldByName("min_bound");
        EXPECT_EQ(written->GetReflection()->GetMessage(*written, field).SerializeAsString(),
                  minBound.SerializeAsString());

        auto target = makeWorld();
        target->createDynamicTrack(1.0f, 0.0f, 0.0f, true);
        target->dynamicTrack->setImported(false);
        target->loadDynamicTrackPreset(path, true, compressed);
        EXPECT_TRUE(target->dynamicTrack->imported());
        EXPECT_EQ(target->dynamicTrack->activeTiles(), std::vector<int32_t>{kTile});
        for (const DynamicTrackTable& table : target->dynamicTrack->tables().allTables()) {
            ASSERT_EQ(table.tiles[kTile].size(), 4096u);
            for (size_t i = 0; i < 4096u; i += 511) {
                const DynamicTrackPatch& got = table.tiles[kTile][i];
                const float tolerance = compressed ? 1.0f / 510.0f : 0.0f;
                EXPECT_NEAR(got.rubber, sourceLive[i].rubber, tolerance) << i;
                EXPECT_NEAR(got.wetness, sourceLive[i].wetness, tolerance) << i;
            }
        }
        // The imported copies are the working state from now on.
        ASSERT_EQ(target->dynamicTrack->liveMap()[kTile].size(), 4096u);
        EXPECT_NEAR(livePatch(*target).rubber, sourceLive[0].rubber, 1.0f / 510.0f);
        ASSERT_TRUE(target->dynamicTrack->heights().tiles[kTile][0].height);
        EXPECT_EQ(*target->dynamicTrack->heights().tiles[kTile][0].height, 3.0f);
    }
}

TEST_F(PhysicsEngineDynamicTrackTest, FailedImportOrExportKeepsTheLiveTrack) {
    writeSessionPreset();
    test::writeFile(folder / "garbage.preset", std::string("\xff\xff\xff\xff", 4));
    DynamicTrackPresetData outsideGrid;
    outsideGrid.add_existing_tiles(70000);
    test::writeFile(folder / "outside.preset", outsideGrid.SerializeAsString());

    auto world = makeWorld();
    world->presetName = "dry";
    world->createDynamicTrack(0.5f, 1.0f, 0.0f, true);
    world->dynamicTrack->setImported(false);
    const DynamicTrackPatchTiles live = world->dynamicTrack->liveMap();
    const auto written = world->dynamicTrack->writeTable().tiles;
    const float height = *world->dynamicTrack->heights().tiles[kTile][0].height;

    struct Row {
        const char* what;
        std::function<void()> action;
        bool malformed;  // refused as DataException, else the loader's or writer's ResourceException
    };
    const std::string missing = (folder / "missing.preset").string();
    const std::string garbage = (folder / "garbage.preset").string();
    const std::string outside = (folder / "outside.preset").string();
    const std::string noFolder = (folder / "no" / "such" / "folder.preset").string();
    const Row rows[] = {
        {"missing file", [&] { world->loadDynamicTrackPreset(missing, true, true); }, false},
        {"garbage", [&] { world->loadDynamicTrackPreset(garbage, true, false); }, false},
        {"tile off the grid", [&] { world->loadDynamicTrackPreset(outside, true, false); }, true},
        {"export to a missing folder", [&] { world->exportDynamicTrack(noFolder, true); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string error =
            row.malformed ? test::errorOf<DataException>(row.action) : test::errorOf<ResourceException>(row.action);
        EXPECT_NE(error, "(no exception)");
        EXPECT_FALSE(world->dynamicTrack->imported());
        EXPECT_TRUE(world->dynamicTrack->liveMap() == live);
        EXPECT_TRUE(world->dynamicTrack->writeTable().tiles == written);
        EXPECT_EQ(*world->dynamicTrack->heights().tiles[kTile][0].height, height);
        EXPECT_TRUE(world->dynamicTrack->readerMutex().try_lock());
        world->dynamicTrack->readerMutex().unlock();
    }
    EXPECT_FALSE(std::filesystem::exists(noFolder));
}

TEST_F(PhysicsEngineDynamicTrackTest, TheStepScansOneQueuedTileWithTheWorldsBackEnd) {
    auto world = makeWorld(true);
    world->createDynamicTrack(1.0f, 0.0f, 0.0f, true);
    const DynamicTrackTable& table = world->dynamicTrack->writeTable();
    std::vector<DynamicTrackDeposit> contacts;
    for (const Vector3& point : {Vector3(5.0f, 1.0f, 5.0f), Vector3(500.0f, 1.0f, 500.0f)}) {
        contacts.push_back({0.0f, 0.0f, 0.0f, point.y, table.tileIndexOf(point), table.patchIndexOf(point)});
    }
    world->pendingTrackDeposits = contacts;

    world->step(0.003f, 3.0, 3.0);
    EXPECT_EQ(world->dynamicTrack->pendingScanTiles(), std::vector<int32_t>{contacts[1].tile});
    EXPECT_EQ(world->dynamicTrack->patchesScanned(), 4096);
    world->step(0.003f, 6.0, 6.0);
    EXPECT_TRUE(world->dynamicTrack->pendingScanTiles().empty());
    EXPECT_EQ(world->dynamicTrack->patchesScanned(), 2 * 4096);
}

TEST_F(PhysicsEngineDynamicTrackTest, HeightsAreCopiedInAndOut) {
    auto world = makeWorld();
    world->createDynamicTrack(1.0f, 0.0f, 0.0f, true);
    DynamicTrackHeights heights;
    heights.setHeight(kTile, 7, 1.5f);
    world->setDynamicTrackHeights(heights);
    EXPECT_TRUE(world->dynamicTrack->heights().hasHeight(kTile, 7));

    const DynamicTrackHeights copy = world->getDynamicTrackHeights();
    EXPECT_EQ(copy.tileIndex, std::vector<int32_t>{kTile});
    ASSERT_TRUE(copy.hasHeight(kTile, 7));
    EXPECT_EQ(*copy.tiles[kTile][7].height, 1.5f);
}

}  // namespace
}  // namespace qv
