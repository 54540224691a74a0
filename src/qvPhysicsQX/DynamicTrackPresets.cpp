#include "qvPhysicsQX/DynamicTrackPresets.h"

#include "qvCommon/MathTypes.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/Log.h"

#include <lz4.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>

namespace qv {
namespace {

constexpr float kByteToFraction = 1.0f / 255.0f;

auto& physicsLog() {
    return getCategoryLogger(LogCategory::physics);
}

const char* codecName(TileBlobCodec codec) {
    switch (codec) {
        case TileBlobCodec::lz4:
            return "LZ4";
        case TileBlobCodec::zlib:
            return "ZLIB";
        case TileBlobCodec::none:
            break;
    }
    return "not-compressed";
}

double sizeInMegabytes(size_t bytes) {
    return static_cast<double>(bytes) / static_cast<double>(1 << 20);
}

// A preset comes from a file or a command: every index and list length it carries is
// checked before anything of it is applied.
template <typename Tiles>
void requireTileIndices(const Tiles& tiles, const char* what) {
    for (const auto& tile : tiles) {
        if (!isValidTile(tile.tile_index())) {
            throw DataException(fmt::format("Dynamic track preset: {} entry names tile {} outside 0 .. {}", what,
                                            tile.tile_index(), kTileCount - 1));
        }
    }
}

template <typename Tiles>
void requirePatchCounts(const Tiles& tiles, const char* what) {
    for (const auto& tile : tiles) {
        if (tile.patches_size() != kCellCount) {
            throw DataException(fmt::format("Dynamic track preset: {} entry for tile {} holds {} patches, not {}", what,
                                            tile.tile_index(), tile.patches_size(), kCellCount));
        }
    }
}

template <typename Preset>
void requireWellFormed(const Preset& preset) {
    requireTileIndices(preset.tiles(), "tile");
    requireTileIndices(preset.h_tiles(), "height tile");
    requirePatchCounts(preset.h_tiles(), "height tile");
    for (int32_t index : preset.existing_tiles()) {
        if (!isValidTile(index)) {
            throw DataException(fmt::format("Dynamic track preset: live tile {} outside 0 .. {}", index, kTileCount - 1));
        }
    }
}

std::vector<DynamicTrackPresetPatch>& tilePatches(DynamicTrackPresetState& state, int32_t tile) {
    auto& patches = state.patches.tiles[static_cast<size_t>(tile)];
    if (patches.empty()) patches.resize(kCellCount);
    return patches;
}

template <typename Preset>
void readCommon(const Preset& preset, bool withHeights, DynamicTrackPresetState& state) {
    state.liveTiles.insert(state.liveTiles.end(), preset.existing_tiles().begin(), preset.existing_tiles().end());
    if (!withHeights) return;
    for (const auto& tile : preset.h_tiles()) {
        auto& heights = state.heights.tiles[static_cast<size_t>(tile.tile_index())];
        if (heights.empty()) heights.assign(kCellCount, kNoPatchHeight);
        for (int32_t p = 0; p < kCellCount; ++p) {
            const float height = tile.patches(p).height();
            if (height != kNoPatchHeight) heights[static_cast<size_t>(p)] = height;
        }
    }
}

template <typename Preset>
void writeLiveTiles(const std::vector<int32_t>& written, Preset& preset) {
    for (int32_t index : written) preset.add_existing_tiles(index);
}

template <typename Preset>
void writeHeights(const DynamicTrackPresetState& state, Preset& preset) {
    for (int32_t tile = 0; tile < kTileCount; ++tile) {
        const auto& heights = state.heights.tiles[static_cast<size_t>(tile)];
        if (heights.empty()) continue;
        auto* entry = preset.add_h_tiles();
        entry->set_tile_index(tile);
        entry->mutable_patches()->Reserve(kCellCount);
        for (int32_t p = 0; p < kCellCount; ++p) {
            const float height = static_cast<size_t>(p) < heights.size() ? heights[static_cast<size_t>(p)] : kNoPatchHeight;
            entry->add_patches()->set_height(height);
        }
    }
}

template <typename Preset>
void setBounds(const DynamicTrackPresetState& state, Preset& preset) {
    *preset.mutable_min_bound() = toVector3Data(state.patches.bounds.corner0);
    *preset.mutable_max_bound() = toVector3Data(state.patches.bounds.corner1);
}

}  // namespace

TileBlobCodec tileBlobCodecFromSetting(int32_t setting) {
    if (setting == 1) return TileBlobCodec::lz4;
    if (setting == 2) return TileBlobCodec::zlib;
    return TileBlobCodec::none;
}

uint8_t fractionToByte(float value) {
    const float clamped = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
    return static_cast<uint8_t>(255.0f * clamped + 0.5f);
}

float byteToFraction(uint8_t value) {
    return static_cast<float>(value) * kByteToFraction;
}

std::string encodeTileBlob(const TileBlobPayload& payload, TileBlobCodec codec) {
    const char* source = reinterpret_cast<const char*>(payload.data());
    switch (codec) {
        case TileBlobCodec::lz4: {
            std::string blob(static_cast<size_t>(LZ4_compressBound(kTileBlobPayloadSize)), '\0');
            const int written = LZ4_compress_default(source, blob.data(), static_cast<int>(payload.size()),
                                                     static_cast<int>(blob.size()));
            if (written <= 0) {
                physicsLog()->error("LZ4 compresion failed");
                return {};
            }
            blob.resize(static_cast<size_t>(written));
            return blob;
        }
        case TileBlobCodec::zlib: {
            uLongf written = compressBound(kTileBlobPayloadSize);
            std::string blob(written, '\0');
            const int result = compress2(reinterpret_cast<Bytef*>(blob.data()), &written, payload.data(),
                                         static_cast<uLong>(payload.size()), Z_DEFAULT_COMPRESSION);
            if (result != Z_OK) {
                physicsLog()->error("Zlib compresion failed");
                return {};
            }
            blob.resize(written);
            return blob;
        }
        case TileBlobCodec::none:
            break;
    }
    return std::string(source, payload.size());
}

std::optional<TileBlobPayload> decodeTileBlob(const std::string& blob, TileBlobCodec codec, int32_t tileIndex) {
    TileBlobPayload payload{};
    switch (codec) {
        case TileBlobCodec::lz4: {
            const int read = LZ4_decompress_safe(blob.data(), reinterpret_cast<char*>(payload.data()),
                                                 static_cast<int>(blob.size()), static_cast<int>(payload.size()));
            if (read != static_cast<int>(kTileBlobPayloadSize)) {
                physicsLog()->error("LZ4 decompression failed for tile {}", tileIndex);
                return std::nullopt;
            }
            return payload;
        }
        case TileBlobCodec::zlib: {
            uLongf read = payload.size();
            const int result = uncompress(payload.data(), &read, reinterpret_cast<const Bytef*>(blob.data()),
                                          static_cast<uLong>(blob.size()));
            if (result != Z_OK || read != kTileBlobPayloadSize) {
                physicsLog()->error("Zlib decompression failed for tile {} (res={})", tileIndex, result);
                return std::nullopt;
            }
            return payload;
        }
        case TileBlobCodec::none:
            break;
    }
    if (blob.size() != kTileBlobPayloadSize) {
        physicsLog()->error("Unexpected raw blob size for tile {}", tileIndex);
        return std::nullopt;
    }
    std::copy(blob.begin(), blob.end(), reinterpret_cast<char*>(payload.data()));
    return payload;
}

DynamicTrackPresetState::DynamicTrackPresetState(const Vector3& corner0, const Vector3& corner1) {
    reset(corner0, corner1);
}

void DynamicTrackPresetState::reset(const Vector3& corner0, const Vector3& corner1) {
    patches = TileGridArray<DynamicTrackPresetPatch>(corner0, corner1);
    heights = TileGridArray<float>(corner0, corner1);
    liveTiles.clear();
}

float presetWetnessFactor(float wetness) {
    return std::clamp(1.5f * wetness, 0.225f, 1.5f);
}

DynamicTrackPresetData writeDynamicTrackPreset(const DynamicTrackPresetState& state) {
    DynamicTrackPresetData preset;
    setBounds(state, preset);
    std::vector<int32_t> written;
    size_t tileBytes = 0;
    for (int32_t tile = 0; tile < kTileCount; ++tile) {
        const auto& patches = state.patches.tiles[static_cast<size_t>(tile)];
        if (patches.empty()) continue;
        auto* entry = preset.add_tiles();
        entry->set_tile_index(tile);
        entry->mutable_patches()->Reserve(kCellCount);
        for (int32_t p = 0; p < kCellCount; ++p) {
            const DynamicTrackPresetPatch value =
                static_cast<size_t>(p) < patches.size() ? patches[static_cast<size_t>(p)] : DynamicTrackPresetPatch{};
            auto* patch = entry->add_patches();
            patch->set_rubber(value.rubber);
            patch->set_wetness(value.wetness);
            patch->set_marbles(value.marbles);
        }
        tileBytes += entry->ByteSizeLong();
        written.push_back(tile);
    }
    physicsLog()->info("Not-compressed tiles in mb {}", sizeInMegabytes(tileBytes));
    writeLiveTiles(written, preset);
    writeHeights(state, preset);
    return preset;
}

DynamicTrackPresetCompressedData writeDynamicTrackPresetCompressed(const DynamicTrackPresetState& state,
                                                                   TileBlobCodec codec) {
    DynamicTrackPresetCompressedData preset;
    setBounds(state, preset);
    physicsLog()->info("Compressing using:{} ", codecName(codec));
    const auto started = std::chrono::steady_clock::now();

    std::vector<int32_t> written;
    TileBlobPayload payload{};
    for (int32_t tile = 0; tile < kTileCount; ++tile) {
        const auto& patches = state.patches.tiles[static_cast<size_t>(tile)];
        if (patches.empty()) continue;
        payload.fill(0);
        for (size_t p = 0; p < patches.size() && p < static_cast<size_t>(kCellCount); ++p) {
            payload[2 * p] = fractionToByte(patches[p].rubber);
            payload[2 * p + 1] = fractionToByte(patches[p].wetness);
        }
        auto* entry = preset.add_tiles();
        entry->set_tile_index(tile);
        entry->set_patches_blob(encodeTileBlob(payload, codec));
        written.push_back(tile);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    physicsLog()->info("Export took {}s", took.count());

    writeLiveTiles(written, preset);
    size_t tileBytes = 0;
    for (const auto& entry : preset.tiles()) tileBytes += entry.ByteSizeLong();
    physicsLog()->info("Compressed tiles size: {} MB", sizeInMegabytes(tileBytes));
    writeHeights(state, preset);
    return preset;
}

void readDynamicTrackPreset(const DynamicTrackPresetData& preset, bool withHeights, DynamicTrackPresetState& state) {
    requireWellFormed(preset);
    requirePatchCounts(preset.tiles(), "tile");
    state.reset(toVector3(preset.min_bound()), toVector3(preset.max_bound()));
    for (const auto& tile : preset.tiles()) {
        auto& patches = tilePatches(state, tile.tile_index());
        for (int32_t p = 0; p < kCellCount; ++p) {
            const auto& stored = tile.patches(p);
            patches[static_cast<size_t>(p)] = {stored.rubber(), stored.wetness(), stored.marbles()};
        }
    }
    readCommon(preset, withHeights, state);
}

void readDynamicTrackPreset(const DynamicTrackPresetCompressedData& preset, bool withHeights,
                            DynamicTrackPresetState& state, TileBlobCodec codec) {
    requireWellFormed(preset);
    state.reset(toVector3(preset.min_bound()), toVector3(preset.max_bound()));
    for (const auto& tile : preset.tiles()) {
        auto& patches = tilePatches(state, tile.tile_index());
        const auto payload = decodeTileBlob(tile.patches_blob(), codec, tile.tile_index());
        if (!payload) continue;
        for (size_t p = 0; p < static_cast<size_t>(kCellCount); ++p) {
            patches[p] = {byteToFraction((*payload)[2 * p]), byteToFraction((*payload)[2 * p + 1]), 0.0f};
        }
    }
    readCommon(preset, withHeights, state);
}

std::string layoutPresetPath(const std::string& trackFolder, const std::string& layoutName) {
    return trackFolder + "/dynamic_track/" + layoutName + ".dynamictrackpresetcompressed";
}

bool loadLayoutPreset(ResourceManager& resources, const std::string& trackFolder, const std::string& layoutName,
                      bool withHeights, DynamicTrackPresetState& state) {
    const std::string path = layoutPresetPath(trackFolder, layoutName);
    if (!resources.exists(path)) {
        physicsLog()->error("DynamicTrack preset not found: {}", path);
        return false;
    }
    physicsLog()->info("Loading DynamicTrack preset: {}", path);
    readDynamicTrackPreset(*resources.loadMessage<DynamicTrackPresetCompressedData>(path), withHeights, state);
    return true;
}

void importDynamicTrackPreset(ResourceManager& resources, const std::filesystem::path& path, bool compressed,
                              DynamicTrackPresetState& state) {
    if (compressed) {
        readDynamicTrackPreset(*resources.loadMessage<DynamicTrackPresetCompressedData>(path, true), true, state);
    } else {
        readDynamicTrackPreset(*resources.loadMessage<DynamicTrackPresetData>(path, true), true, state);
    }
}

void exportDynamicTrackPreset(ResourceManager& resources, const DynamicTrackPresetState& state,
                              const std::filesystem::path& path, bool compressed) {
    if (compressed) {
        resources.saveMessage(path, writeDynamicTrackPresetCompressed(state));
    } else {
        resources.saveMessage(path, writeDynamicTrackPreset(state));
    }
}

}  // namespace qv
