// Dynamic-track presets: tile numbering, the tile blob codecs and the preset reader/writer.
#include "qvPhysicsQX/DynamicTrackPresets.h"

#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <functional>

namespace qv {
namespace {

const Vector3 kCorner0{-3000.0f, 5.0f, -3000.0f};
const Vector3 kCorner1{3000.0f, 5.0f, 3000.0f};

// A payload whose bytes vary enough to make the codecs do real work.
TileBlobPayload patternPayload() {
    TileBlobPayload payload{};
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>((i * 7 + i / 64) % 256);
    return payload;
}

bool containsLine(const test::CapturedLog& log, const std::string& text) {
    for (const auto& message : log.messages()) {
        if (message == text) return true;
    }
    return false;
}

// Runs a shell command; false when it cannot run or fails.
bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

TEST(DynamicTrackPresets, StoredFractionBytes) {
    struct Case {
        float value;
        uint8_t stored;
        float readBack;
    };
    const Case cases[] = {
        {0.5f, 128, 128.0f / 255.0f},  // rounds up to the nearest step
        {1.2f, 255, 1.0f},             // clamped above
        {-0.1f, 0, 0.0f},              // clamped below
        {1.0f / 510.0f, 1, 1.0f / 255.0f},
        {0.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(fractionToByte(c.value), c.stored);
        EXPECT_FLOAT_EQ(byteToFraction(c.stored), c.readBack);
    }
    EXPECT_NEAR(byteToFraction(fractionToByte(0.5f)), 0.50196f, 1e-5f);

    // The weather factor of a loaded patch: 1.5 times its wetness within [0.225, 1.5].
    const std::pair<float, float> factors[] = {{0.0f, 0.225f}, {0.1f, 0.225f}, {0.5f, 0.75f}, {1.0f, 1.5f}, {2.0f, 1.5f}};
    for (const auto& [wetness, factor] : factors) EXPECT_FLOAT_EQ(presetWetnessFactor(wetness), factor) << wetness;
}

TEST(DynamicTrackPresets, OriginLiesInTheMiddleTileOfTheDefaultGrid) {
    const DynamicTrackPresetState state(kCorner0, kCorner1);
    EXPECT_FLOAT_EQ(state.patches.bounds.tileWidth, 23.4375f);
    EXPECT_FLOAT_EQ(state.patches.bounds.tileDepth, 23.4375f);
    EXPECT_EQ(state.patches.bounds.tileIndexOf({0.0f, 5.0f, 0.0f}), 128 + 256 * 128);
    EXPECT_EQ(state.patches.bounds.cellIndexOf({0.0f, 5.0f, 0.0f}), 0);
}

TEST(DynamicTrackPresets, ZlibBlobIsAStandardZlibStream) {
    const TileBlobPayload payload = patternPayload();
    const std::string blob = encodeTileBlob(payload, TileBlobCodec::zlib);
    ASSERT_FALSE(blob.empty());

    test::TempFolder folder;
    test::writeFile(folder / "blob.z", blob);
    const std::string script = "import sys, zlib; open(sys.argv[2], 'wb').write(zlib.decompress(open(sys.argv[1], 'rb').read()))";
    ASSERT_TRUE(run("python3 -c \"" + script + "\" '" + (folder / "blob.z").string() + "' '" +
                    (folder / "payload").string() + "'"));
    EXPECT_EQ(test::readFile(folder / "payload"), std::string(payload.begin(), payload.end()));
}

TEST(DynamicTrackPresets, Lz4BlobIsAStandardLz4Block) {
    if (!run("lz4 --version > /dev/null 2>&1")) GTEST_SKIP() << "the lz4 command-line tool is not installed";
    const TileBlobPayload payload = patternPayload();
    const std::string blob = encodeTileBlob(payload, TileBlobCodec::lz4);
    ASSERT_FALSE(blob.empty());

    // The tool reads a bare block when it is wrapped in its legacy frame: a magic number and
    // the block's length, both little-endian.
    std::string frame("\x02\x21\x4c\x18", 4);
    for (int shift = 0; shift < 32; shift += 8) frame.push_back(static_cast<char>((blob.size() >> shift) & 0xff));
    frame += blob;
    test::TempFolder folder;
    test::writeFile(folder / "blob.lz4", frame);
    ASSERT_TRUE(run("lz4 -d -q -f '" + (folder / "blob.lz4").string() + "' '" + (folder / "payload").string() + "'"));
    EXPECT_EQ(test::readFile(folder / "payload"), std::string(payload.begin(), payload.end()));
}

TEST(DynamicTrackPresets, BlobsThatDoNotDecodeToAWholeTileAreRejected) {
    const TileBlobPayload payload = patternPayload();
    struct Case {
        TileBlobCodec codec;
        std::string blob;
        std::string error;
    };
    // A whole zlib stream of a shorter payload: zlib succeeds, the size is wrong.
    uLongf shortSize = compressBound(100);
    std::string shortStream(shortSize, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(shortStream.data()), &shortSize, payload.data(), 100), Z_OK);
    shortStream.resize(shortSize);
    const Case cases[] = {
        {TileBlobCodec::zlib, "", "Zlib decompression failed for tile 7 (res=-3)"},
        {TileBlobCodec::zlib, "not a zlib stream", "Zlib decompression failed for tile 7 (res=-3)"},
        {TileBlobCodec::zlib, shortStream, "Zlib decompression failed for tile 7 (res=0)"},
        {TileBlobCodec::lz4, "", "LZ4 decompression failed for tile 7"},
        // A valid block of a shorter payload decodes to too few bytes.
        {TileBlobCodec::lz4, encodeTileBlob(payload, TileBlobCodec::lz4).substr(0, 40),
         "LZ4 decompression failed for tile 7"},
        {TileBlobCodec::none, std::string(8191, 'a'), "Unexpected raw blob size for tile 7"},
        {TileBlobCodec::none, "", "Unexpected raw blob size for tile 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        test::CapturedLog log;
        EXPECT_FALSE(decodeTileBlob(c.blob, c.codec, 7).has_value());
        EXPECT_TRUE(containsLine(log, c.error));
    }
    for (TileBlobCodec codec : {TileBlobCodec::none, TileBlobCodec::lz4, TileBlobCodec::zlib}) {
        const auto decoded = decodeTileBlob(encodeTileBlob(payload, codec), codec, 0);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, payload);
    }
    EXPECT_EQ(tileBlobCodecFromSetting(kTileBlobCodecSetting), TileBlobCodec::zlib);
    EXPECT_EQ(tileBlobCodecFromSetting(3), TileBlobCodec::none);
}

// A small dynamic track: tile 32896 with varied values, an all-zero tile 5 and two heights.
DynamicTrackPresetState sampleTrack() {
    DynamicTrackPresetState state(kCorner0, kCorner1);
    auto& middle = state.patches.tiles[32896];
    middle.resize(kCellCount);
    for (size_t p = 0; p < middle.size(); ++p) {
        middle[p] = {static_cast<float>(p % 97) / 96.0f, 1.0f - static_cast<float>(p % 31) / 30.0f, 0.25f};
    }
    middle[1] = {1.5f, -0.5f, 0.75f};
    state.patches.tiles[5].resize(kCellCount);
    state.heights.tiles[32896].assign(kCellCount, kNoPatchHeight);
    state.heights.tiles[32896][3] = 12.5f;
    state.heights.tiles[32896][4] = -2.0f;
    return state;
}

TEST(DynamicTrackPresets, CompressedPresetKeepsRubberAndWetnessToTheNearestStep) {
    const DynamicTrackPresetState source = sampleTrack();
    for (TileBlobCodec codec : {TileBlobCodec::none, TileBlobCodec::lz4, TileBlobCodec::zlib}) {
        SCOPED_TRACE(static_cast<int>(codec));
        const DynamicTrackPresetCompressedData preset = writeDynamicTrackPresetCompressed(source, codec);
        // The all-zero tile is written too, in ascending order.
        ASSERT_EQ(preset.tiles_size(), 2);
        EXPECT_EQ(preset.tiles(0).tile_index(), 5);
        EXPECT_EQ(preset.tiles(1).tile_index(), 32896);
        EXPECT_EQ(std::vector<int32_t>(preset.existing_tiles().begin(), preset.existing_tiles().end()),
                  (std::vector<int32_t>{5, 32896}));
        EXPECT_FLOAT_EQ(preset.min_bound().y(), 5.0f);

        DynamicTrackPresetState loaded;
        readDynamicTrackPreset(preset, true, loaded, codec);
        EXPECT_EQ(loaded.liveTiles, (std::vector<int32_t>{5, 32896}));
        EXPECT_FLOAT_EQ(loaded.patches.bounds.corner1.x, 3000.0f);
        const auto& patches = loaded.patches.tiles[32896];
        ASSERT_EQ(patches.size(), static_cast<size_t>(kCellCount));
        for (size_t p = 0; p < patches.size(); ++p) {
            const auto& stored = source.patches.tiles[32896][p];
            EXPECT_NEAR(patches[p].rubber, std::clamp(stored.rubber, 0.0f, 1.0f), 1.0f / 510.0f + 1e-6f);
            EXPECT_NEAR(patches[p].wetness, std::clamp(stored.wetness, 0.0f, 1.0f), 1.0f / 510.0f + 1e-6f);
            EXPECT_EQ(patches[p].marbles, 0.0f);
        }
        EXPECT_EQ(patches[1].rubber, 1.0f);
        EXPECT_EQ(patches[1].wetness, 0.0f);
        EXPECT_EQ(loaded.heights.tiles[32896][3], 12.5f);
        EXPECT_EQ(loaded.heights.tiles[32896][0], kNoPatchHeight);
    }
}

TEST(DynamicTrackPresets, RawPresetKeepsExactValuesAndHeightsOnlyWhenWanted) {
    const DynamicTrackPresetState source = sampleTrack();
    const DynamicTrackPresetData preset = writeDynamicTrackPreset(source);
    ASSERT_EQ(preset.tiles_size(), 2);
    ASSERT_EQ(preset.h_tiles_size(), 1);
    EXPECT_EQ(preset.h_tiles(0).patches(0).height(), kNoPatchHeight);
    EXPECT_EQ(preset.tiles(1).patches(1).dirt(), 0.0f);

    DynamicTrackPresetState loaded;
    readDynamicTrackPreset(preset, true, loaded);
    for (size_t p = 0; p < static_cast<size_t>(kCellCount); ++p) {
        const auto& stored = source.patches.tiles[32896][p];
        const auto& read = loaded.patches.tiles[32896][p];
        EXPECT_EQ(read.rubber, stored.rubber);
        EXPECT_EQ(read.wetness, stored.wetness);
        EXPECT_EQ(read.marbles, stored.marbles);
    }
    EXPECT_EQ(loaded.heights.tiles[32896][4], -2.0f);

    DynamicTrackPresetState withoutHeights;
    readDynamicTrackPreset(preset, false, withoutHeights);
    EXPECT_TRUE(withoutHeights.heights.tiles[32896].empty());
    EXPECT_EQ(withoutHeights.patches.tiles[5].size(), static_cast<size_t>(kCellCount));
}

TEST(DynamicTrackPresets, TileThatFailsToDecodeKeepsZerosOrItsEarlierValues) {
    DynamicTrackPresetCompressedData preset = writeDynamicTrackPresetCompressed(sampleTrack(), TileBlobCodec::zlib);
    // The writer's failure mode: an empty blob. A later entry for the same tile that fails
    // leaves what an earlier one set.
    auto* broken = preset.add_tiles();
    broken->set_tile_index(32896);
    auto* emptyTile = preset.add_tiles();
    emptyTile->set_tile_index(9);

    test::CapturedLog log;
    DynamicTrackPresetState loaded;
    readDynamicTrackPreset(preset, false, loaded, TileBlobCodec::zlib);
    EXPECT_TRUE(containsLine(log, "Zlib decompression failed for tile 32896 (res=-3)"));
    EXPECT_TRUE(containsLine(log, "Zlib decompression failed for tile 9 (res=-3)"));
    EXPECT_NEAR(loaded.patches.tiles[32896][2].rubber, 2.0f / 96.0f, 1.0f / 510.0f);
    ASSERT_EQ(loaded.patches.tiles[9].size(), static_cast<size_t>(kCellCount));
    EXPECT_EQ(loaded.patches.tiles[9][0].wetness, 0.0f);
}

TEST(DynamicTrackPresets, MalformedPresetIsRefusedAndTheTrackKeepsItsState) {
    using Break = std::function<void(DynamicTrackPresetData&)>;
    const std::pair<const char*, Break> cases[] = {
        {"tile index past the grid", [](DynamicTrackPresetData& p) { p.mutable_tiles(0)->set_tile_index(65536); }},
        {"negative tile index", [](DynamicTrackPresetData& p) { p.mutable_tiles(1)->set_tile_index(-1); }},
        {"short patch list", [](DynamicTrackPresetData& p) { p.mutable_tiles(1)->mutable_patches()->RemoveLast(); }},
        {"long patch list", [](DynamicTrackPresetData& p) { p.mutable_tiles(0)->add_patches(); }},
        {"tile entry without patches", [](DynamicTrackPresetData& p) { p.add_tiles()->set_tile_index(3); }},
        {"height tile without heights", [](DynamicTrackPresetData& p) { p.add_h_tiles()->set_tile_index(3); }},
        {"height tile past the grid", [](DynamicTrackPresetData& p) { p.mutable_h_tiles(0)->set_tile_index(70000); }},
        {"live tile past the grid", [](DynamicTrackPresetData& p) { p.add_existing_tiles(65536); }},
    };
    const DynamicTrackPresetData good = writeDynamicTrackPreset(sampleTrack());
    for (const auto& [what, breakIt] : cases) {
        SCOPED_TRACE(what);
        DynamicTrackPresetData preset = good;
        breakIt(preset);
        DynamicTrackPresetState track = sampleTrack();
        track.liveTiles = {5};
        EXPECT_THROW(readDynamicTrackPreset(preset, true, track), DataException);
        EXPECT_EQ(track.liveTiles, (std::vector<int32_t>{5}));
        EXPECT_EQ(track.patches.tiles[32896][1].rubber, 1.5f);
        EXPECT_EQ(track.heights.tiles[32896][3], 12.5f);
    }

    DynamicTrackPresetCompressedData compressed = writeDynamicTrackPresetCompressed(sampleTrack());
    compressed.mutable_tiles(0)->set_tile_index(-5);
    DynamicTrackPresetState track = sampleTrack();
    EXPECT_THROW(readDynamicTrackPreset(compressed, false, track), DataException);
    EXPECT_EQ(track.patches.tiles[32896][1].rubber, 1.5f);
}

TEST(DynamicTrackPresets, ExportWritesOneMessageAtTheGivenName) {
    test::TempFolder folder;
    ResourceManager resources{{}};
    const DynamicTrackPresetState source = sampleTrack();

    exportDynamicTrackPreset(resources, source, folder / "state", true);
    DynamicTrackPresetCompressedData compressed;
    ASSERT_TRUE(compressed.ParseFromString(test::readFile(folder / "state")));
    EXPECT_EQ(compressed.tiles_size(), 2);

    exportDynamicTrackPreset(resources, source, folder / "raw.bin", false);
    DynamicTrackPresetData raw;
    ASSERT_TRUE(raw.ParseFromString(test::readFile(folder / "raw.bin")));
    EXPECT_EQ(raw.tiles(1).patches(1).marbles(), 0.75f);

    EXPECT_THROW(exportDynamicTrackPreset(resources, source, folder / "missing" / "state", true), ResourceException);
    EXPECT_EQ(layoutPresetPath("content/tracks/ring", "gp"), "content/tracks/ring/dynamic_track/gp.dynamictrackpresetcompressed");
}

TEST(DynamicTrackPresets, LayoutPresetAtCreationAndImportOnCommand) {
    test::TempFolder folder;
    ResourceManager resources{{}};
    resources.addLooseFileRoot(folder.path());
    DynamicTrackPresetState track;
    {
        test::CapturedLog log;
        EXPECT_FALSE(loadLayoutPreset(resources, "tracks/ring", "gp", true, track));
        EXPECT_TRUE(containsLine(log, "DynamicTrack preset not found: tracks/ring/dynamic_track/gp.dynamictrackpresetcompressed"));
    }
    std::filesystem::create_directories(folder / "tracks/ring/dynamic_track");
    exportDynamicTrackPreset(resources, sampleTrack(), folder / layoutPresetPath("tracks/ring", "gp"), true);
    {
        test::CapturedLog log;
        EXPECT_TRUE(loadLayoutPreset(resources, "tracks/ring", "gp", false, track));
        EXPECT_TRUE(containsLine(log, "Loading DynamicTrack preset: tracks/ring/dynamic_track/gp.dynamictrackpresetcompressed"));
        EXPECT_EQ(track.liveTiles, (std::vector<int32_t>{5, 32896}));
        EXPECT_TRUE(track.heights.tiles[32896].empty());
    }

    exportDynamicTrackPreset(resources, sampleTrack(), folder / "saved.bin", false);
    DynamicTrackPresetState imported;
    importDynamicTrackPreset(resources, folder / "saved.bin", false, imported);
    EXPECT_EQ(imported.patches.tiles[32896][1].marbles, 0.75f);
    EXPECT_EQ(imported.heights.tiles[32896][3], 12.5f);

    // A file that is not a preset is refused and the track keeps what it had.
    test::writeFile(folder / "broken.bin", std::string("\x1a\x05\x10", 3));
    EXPECT_THROW(importDynamicTrackPreset(resources, folder / "broken.bin", false, imported), ResourceException);
    EXPECT_EQ(imported.liveTiles, (std::vector<int32_t>{5, 32896}));
}

}  // namespace
}  // namespace qv
