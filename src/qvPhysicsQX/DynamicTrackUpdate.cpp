// The dynamic track's update cycle: every step one slice of the patches of each tile of the
// current batch gets its climate step (and water flow), and is copied into the write table.

#include "qvPhysicsQX/DynamicTrack.h"

#include "qvCommon/JobQueue.h"
#include "qvCommonMinimal/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace qv {

namespace {

constexpr float kClimateStep = 0.003f;       // s; the climate advances by one physics step per update
constexpr float kWaterLevelPerWetness = 0.1f;  // m of water level per unit of wetness
constexpr float kFlowRate = 0.8f;            // share of the level difference moved per second
constexpr float kWetnessKept = 0.05f;        // a giving patch keeps at least this much

void widen(DynamicTrackPatch& minima, DynamicTrackPatch& maxima, const DynamicTrackPatch& patch) {
    minima.rubber = std::min(minima.rubber, patch.rubber);
    minima.wetness = std::min(minima.wetness, patch.wetness);
    minima.marbles = std::min(minima.marbles, patch.marbles);
    maxima.rubber = std::max(maxima.rubber, patch.rubber);
    maxima.wetness = std::max(maxima.wetness, patch.wetness);
    maxima.marbles = std::max(maxima.marbles, patch.marbles);
}

// A stored height that water can flow over; a NaN or infinite one (a preset may carry it)
// would spread NaN wetness over the whole wet area.
const float* usableHeight(const DynamicTrackHeights& heights, int32_t tile, int32_t patch) {
    const auto& samples = heights.tiles[static_cast<size_t>(tile)];
    if (samples.empty()) return nullptr;
    const float* height = samples[static_cast<size_t>(patch)].height.get();
    return height != nullptr && std::isfinite(*height) ? height : nullptr;
}

}  // namespace

float DynamicTrack::tileTimeStep() const {
    const double ratio = static_cast<double>(writeTable().activeTiles.size()) /
                         static_cast<double>(std::max(1, tilesPerStep_));
    const double base = static_cast<double>(slices_.slicesPerBatch) * timeStep_;
    return static_cast<float>(ratio > 1.0 ? base * ratio : base);
}

void DynamicTrack::advancePatchSlice() {
    slices_.sliceStart = slices_.sliceEnd;
    if (slices_.sliceStart < slices_.patchesPerTile) {
        slices_.sliceEnd = std::min(slices_.patchesPerTile, slices_.sliceStart + slices_.patchesPerSlice);
    } else {
        slices_.sliceStart = 0;
        slices_.sliceEnd = slices_.patchesPerSlice;
    }
}

void DynamicTrack::markTileDirty(int32_t tile) {
    auto& dirty = writeTable().dirtyTiles;
    if (std::find(dirty.begin(), dirty.end(), tile) == dirty.end()) dirty.push_back(tile);
}

void DynamicTrack::recordPatchExtremes(const DynamicTrackPatch& patch) { widen(patchMinima_, patchMaxima_, patch); }

std::array<float, 3> DynamicTrack::getMaxPatchValues() const {
    return {patchMaxima_.rubber, patchMaxima_.wetness, patchMaxima_.marbles};
}

void DynamicTrack::updateTile(int32_t tile) {
    if (!isValidTile(tile)) return;
    const auto t = static_cast<size_t>(tile);
    if (liveMap_[t].empty()) return;
    // This copy may not have been the write table when the tile came into use.
    auto& written = writeTable().tiles[t];
    if (written.empty()) written.assign(kCellCount, DynamicTrackPatch{});
    const auto& factors = factorMap_[t];
    const float dt = tileTimeStep();
    for (int32_t i = slices_.sliceStart; i < slices_.sliceEnd; ++i) {
        const auto p = static_cast<size_t>(i);
        DynamicTrackPatch& live = liveMap_[t][p];
        applyClimateToPatch(live, dt);
        DynamicTrackPatch& out = written[p];
        out.rubber = live.rubber;
        out.marbles = live.marbles;
        if (simulateWater_) {
            out.wetness = live.wetness;
        } else {
            const float factor = factors.empty() ? 1.0f : factors[p].wetness;
            out.wetness = std::clamp(live.wetness * factor, 0.0f, 1.0f);
        }
        recordPatchExtremes(out);
    }
}

void DynamicTrack::updateTileWithWater(int32_t tile) { updateTileWithWater(tile, patchMinima_, patchMaxima_); }

void DynamicTrack::updateTileWithWater(int32_t tile, DynamicTrackPatch& minima, DynamicTrackPatch& maxima) {
    if (!isValidTile(tile)) return;
    const auto t = static_cast<size_t>(tile);
    if (heights_.tiles[t].empty()) return;
    ensureTile(tile);
    const float dt = tileTimeStep();
    auto& live = liveMap_[t];
    auto& written = writeTable().tiles[t];
    for (int32_t i = slices_.sliceStart; i < slices_.sliceEnd; ++i) {
        const float* ownHeight = usableHeight(heights_, tile, i);
        if (ownHeight == nullptr) continue;
        DynamicTrackPatch& patch = live[static_cast<size_t>(i)];
        for (const TileCell& n : cellNeighbours(tile, i)) {
            if (!n.isValid()) continue;
            const float* height = usableHeight(heights_, n.tile, n.cell);
            auto& neighbourTile = liveMap_[static_cast<size_t>(n.tile)];
            if (height == nullptr || neighbourTile.empty()) continue;
            DynamicTrackPatch& neighbour = neighbourTile[static_cast<size_t>(n.cell)];
            const float e = neighbour.wetness;
            const float f = patch.wetness;
            if (n.tile == tile) {
                // Water runs from the higher water level to the lower one.
                float flow = ((kWaterLevelPerWetness * e + *height) - (kWaterLevelPerWetness * f + *ownHeight)) * dt *
                             kFlowRate;
                const float upper = std::clamp(e - kWetnessKept, 0.0f, 1.0f);
                const float lower = -std::clamp(f - kWetnessKept, 0.0f, 1.0f);
                if (flow > upper) {
                    flow = upper;
                } else if (flow < lower) {
                    flow = lower;
                }
                neighbour.wetness = e - flow;
                patch.wetness = f + flow;
            } else {
                neighbour.wetness = patch.wetness = (e + f) * 0.5f;
            }
        }
        applyClimateToPatch(patch, dt);
        written[static_cast<size_t>(i)] = patch;
        widen(minima, maxima, patch);
    }
}

std::vector<std::vector<int32_t>> DynamicTrack::waterJobGroups(const std::vector<int32_t>& batch) const {
    // A tile's flow writes its own patches and those along the borders of its four edge
    // neighbours; two tiles within two edge steps of each other can write the same patch.
    const size_t count = batch.size();
    std::vector<size_t> parent(count);
    std::iota(parent.begin(), parent.end(), size_t{0});
    auto root = [&](size_t k) {
        while (parent[k] != k) k = parent[k] = parent[parent[k]];
        return k;
    };
    for (size_t a = 0; a < count; ++a) {
        for (size_t b = a + 1; b < count; ++b) {
            const int32_t columns = std::abs(batch[a] % kTilesPerSide - batch[b] % kTilesPerSide);
            const int32_t rows = std::abs(batch[a] / kTilesPerSide - batch[b] / kTilesPerSide);
            if (columns + rows <= 2) parent[root(b)] = root(a);
        }
    }
    std::vector<std::vector<int32_t>> groups;
    std::vector<size_t> groupOfRoot(count, count);
    for (size_t k = 0; k < count; ++k) {
        const size_t r = root(k);
        if (groupOfRoot[r] == count) {
            groupOfRoot[r] = groups.size();
            groups.emplace_back();
        }
        groups[groupOfRoot[r]].push_back(batch[k]);
    }
    return groups;
}

void DynamicTrack::update(JobQueue* jobQueue, std::atomic<int>* counter) {
    DynamicTrackTable& write = writeTable();
    if (write.activeTiles.size() != activeTiles_.size()) write.activeTiles = activeTiles_;

    std::vector<int32_t> batch;
    const auto listed = static_cast<int64_t>(write.activeTiles.size());
    for (int64_t i = tileCursor_; i < int64_t{tileCursor_} + tilesPerStep_; ++i) {
        if (i < listed) batch.push_back(write.activeTiles[static_cast<size_t>(i)]);
    }

    advancePatchSlice();

    if (simulateWater_) {
        // Tiles come into use here, on this thread, so the jobs only write patches.
        for (int32_t tile : batch) {
            if (isValidTile(tile) && !heights_.tiles[static_cast<size_t>(tile)].empty()) ensureTile(tile);
        }
        const auto groups = waterJobGroups(batch);
        // Each group gathers its own extremes; they are merged once all jobs are done.
        std::vector<std::pair<DynamicTrackPatch, DynamicTrackPatch>> extremes(groups.size(),
                                                                              {patchMinima_, patchMaxima_});
        auto runGroup = [this, &groups, &extremes](size_t g) {
            for (int32_t tile : groups[g]) updateTileWithWater(tile, extremes[g].first, extremes[g].second);
        };
        size_t queued = 0;
        if (jobQueue != nullptr && counter != nullptr && groups.size() > 1) {
            try {
                for (; queued < groups.size(); ++queued) {
                    jobQueue->addJob(counter, [&runGroup, queued](JobContext*) { runGroup(queued); });
                }
            } catch (const JobException&) {
                // Out of job records: the rest runs here.
            }
        }
        for (size_t g = queued; g < groups.size(); ++g) runGroup(g);
        if (queued > 0) jobQueue->waitForCounter(counter);
        for (const auto& [minima, maxima] : extremes) {
            DynamicTrackPatch unusedMaxima = patchMaxima_;
            DynamicTrackPatch unusedMinima = patchMinima_;
            widen(patchMinima_, unusedMaxima, minima);
            widen(unusedMinima, patchMaxima_, maxima);
        }
    } else {
        for (int32_t tile : batch) updateTile(tile);
    }

    if (++slices_.sliceCounter >= slices_.slicesPerBatch) {
        for (int32_t tile : batch) markTileDirty(tile);
        tables_.publish();
        writeTable().dirtyTiles.clear();
        slices_.sliceCounter = 0;
        tileCursor_ += static_cast<int32_t>(batch.size());
    }
    if (tileCursor_ >= static_cast<int32_t>(writeTable().activeTiles.size())) tileCursor_ = 0;

    updateClimate(kClimateStep);
}

}  // namespace qv
