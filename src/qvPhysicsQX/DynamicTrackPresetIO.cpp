#include "qvPhysicsQX/DynamicTrackPresetIO.h"

#include <algorithm>
#include <memory>

namespace qv {
namespace {

// The preset codec works on its own state record; the track's maps go through it.
DynamicTrackPresetState stateOf(const DynamicTrackPatchTiles& liveMap, const DynamicTrackHeights& heights) {
    DynamicTrackPresetState state;
    const size_t tiles = std::min(liveMap.size(), static_cast<size_t>(kTileCount));
    for (size_t t = 0; t < tiles; ++t) {
        const auto& live = liveMap[t];
        if (live.empty()) continue;
        auto& out = state.patches.tiles[t];
        out.reserve(live.size());
        for (const DynamicTrackPatch& patch : live) out.push_back({patch.rubber, patch.wetness, patch.marbles});
    }
    const size_t heightTiles = std::min(heights.tiles.size(), static_cast<size_t>(kTileCount));
    for (size_t t = 0; t < heightTiles; ++t) {
        const auto& samples = heights.tiles[t];
        if (samples.empty()) continue;
        auto& out = state.heights.tiles[t];
        out.reserve(samples.size());
        for (const DynamicTrackHeightSample& sample : samples) {
            out.push_back(sample.height ? *sample.height : kNoPatchHeight);
        }
    }
    return state;
}

template <typename Preset>
void takeTiles(Preset& from, Preset& out) {
    out.mutable_tiles()->Swap(from.mutable_tiles());
    out.mutable_existing_tiles()->Swap(from.mutable_existing_tiles());
    out.mutable_h_tiles()->Swap(from.mutable_h_tiles());
}

void fillTable(const DynamicTrackPresetState& state, DynamicTrackTable& table) {
    table = DynamicTrackTable(state.patches.bounds);
    for (size_t t = 0; t < static_cast<size_t>(kTileCount); ++t) {
        const auto& stored = state.patches.tiles[t];
        if (stored.empty()) continue;
        auto& patches = table.tiles[t];
        patches.reserve(stored.size());
        for (const DynamicTrackPresetPatch& patch : stored) patches.push_back({patch.rubber, patch.wetness, patch.marbles});
    }
    table.activeTiles = state.liveTiles;
}

// The list of tiles with samples starts again; the samples themselves stay.
void fillHeights(const DynamicTrackPresetState& state, bool withHeights, DynamicTrackHeights& heights) {
    heights.tileIndex.clear();
    if (!withHeights) return;
    for (size_t t = 0; t < static_cast<size_t>(kTileCount); ++t) {
        const auto& stored = state.heights.tiles[t];
        if (stored.empty()) continue;
        auto& samples = heights.tiles[t];
        if (samples.empty()) samples.resize(kCellCount);
        for (size_t p = 0; p < stored.size() && p < samples.size(); ++p) {
            if (stored[p] != kNoPatchHeight) samples[p].height = std::make_shared<float>(stored[p]);
        }
    }
}

void loadState(DynamicTrack& track, const DynamicTrackPresetState& state) {
    {
        std::lock_guard lock(track.readerMutex());
        for (DynamicTrackTable& table : track.tables().allTables()) fillTable(state, table);
        fillHeights(state, track.simulateWater(), track.mutableHeights());
    }
    track.resetWorkingMaps();
}

}  // namespace

void exportPreset(const DynamicTrackPatchTiles& liveMap, const DynamicTrackHeights& heights,
                  DynamicTrackPresetData& out) {
    DynamicTrackPresetData written = writeDynamicTrackPreset(stateOf(liveMap, heights));
    takeTiles(written, out);
}

void exportCompressedPreset(const DynamicTrackPatchTiles& liveMap, const DynamicTrackHeights& heights,
                            DynamicTrackPresetCompressedData& out, TileBlobCodec codec) {
    DynamicTrackPresetCompressedData written = writeDynamicTrackPresetCompressed(stateOf(liveMap, heights), codec);
    takeTiles(written, out);
}

void importPreset(DynamicTrackTable& table, DynamicTrackHeights& heights, const DynamicTrackPresetData& preset,
                  bool withHeights) {
    DynamicTrackPresetState state;
    readDynamicTrackPreset(preset, withHeights, state);
    fillTable(state, table);
    fillHeights(state, withHeights, heights);
}

void importCompressedPreset(DynamicTrackTable& table, DynamicTrackHeights& heights,
                            const DynamicTrackPresetCompressedData& preset, bool withHeights, TileBlobCodec codec) {
    DynamicTrackPresetState state;
    readDynamicTrackPreset(preset, withHeights, state, codec);
    fillTable(state, table);
    fillHeights(state, withHeights, heights);
}

void loadPresetIntoTrack(DynamicTrack& track, const DynamicTrackPresetData& preset) {
    DynamicTrackPresetState state;
    readDynamicTrackPreset(preset, track.simulateWater(), state);
    loadState(track, state);
}

void loadPresetIntoTrack(DynamicTrack& track, const DynamicTrackPresetCompressedData& preset, TileBlobCodec codec) {
    DynamicTrackPresetState state;
    readDynamicTrackPreset(preset, track.simulateWater(), state, codec);
    loadState(track, state);
}

void DynamicTrack::resetWorkingMaps() {
    std::lock_guard lock(updateMutex_);
    DynamicTrackTable& table = writeTable();
    for (int32_t tile : table.activeTiles) {
        if (!isValidTile(tile)) continue;
        const auto t = static_cast<size_t>(tile);
        // Listed as in use without patch data: it counts as all zero, so nothing reads a
        // tile that is not there.
        if (table.tiles[t].empty()) table.tiles[t].assign(kCellCount, DynamicTrackPatch{});
        if (liveMap_[t].empty()) liveMap_[t].assign(kCellCount, DynamicTrackPatch{});
        if (factorMap_[t].empty()) factorMap_[t].assign(kCellCount, DynamicTrackPatch{});
        for (size_t i = 0; i < static_cast<size_t>(kCellCount); ++i) {
            const DynamicTrackPatch& stored = table.tiles[t][i];
            DynamicTrackPatch& factor = factorMap_[t][i];
            factor.rubber = std::clamp(stored.rubber, 0.0f, 1.0f);
            factor.wetness = presetWetnessFactor(stored.wetness);
            factor.marbles = std::clamp(stored.marbles, 0.0f, 1.0f);
            liveMap_[t][i] = {factor.rubber, std::clamp(factor.wetness, 0.0f, 1.0f), factor.marbles};
        }
    }
    activeTiles_ = table.activeTiles;
}

void DynamicTrack::applyInitialStatus(float rubberLevel, float wetnessLevel, float marblesLevel) {
    const std::vector<int32_t> tiles = writeTable().activeTiles;
    for (int32_t tile : tiles) {
        if (!isValidTile(tile)) continue;
        const auto t = static_cast<size_t>(tile);
        const auto& factors = factorMap_[t];
        if (factors.empty()) continue;
        for (size_t i = 0; i < static_cast<size_t>(kCellCount); ++i) {
            const DynamicTrackPatch& f = factors[i];
            const DynamicTrackPatch published{rubberLevel * f.rubber, std::clamp(wetnessLevel * f.wetness, 0.0f, 1.0f),
                                              marblesLevel * f.marbles};
            for (DynamicTrackTable& table : tables_.allTables()) {
                if (!table.tiles[t].empty()) table.tiles[t][i] = published;
            }
            if (!liveMap_[t].empty()) {
                // Without water simulation the factor is applied when the tables are written.
                liveMap_[t][i] = {rubberLevel * f.rubber, simulateWater_ ? wetnessLevel * f.wetness : wetnessLevel,
                                  marblesLevel * f.marbles};
            }
            if (!writeTable().tiles[t].empty()) recordPatchExtremes(writeTable().tiles[t][i]);
        }
    }
}

}  // namespace qv
