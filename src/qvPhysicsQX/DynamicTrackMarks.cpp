// Tyre marks: a sliding tyre lays rubber on a dry surface, every rolling tyre squeezes water
// off, and tyres on the line clear marbles.

#include "qvPhysicsQX/DynamicTrack.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr float kMaxTrailLength = 2.0f;        // m; a longer jump is spread over this many samples
constexpr float kDryWetness = 0.001f;          // rubber sticks only below this
constexpr float kRubberlessWetness = 0.05f;    // published wetness above which no rubber is laid
constexpr float kMarblesToClear = 0.1f;        // published marbles above which tyres clear them
constexpr float kMarblesClearedPerDeposit = 0.0003f;

bool appendUnique(std::vector<int32_t>& list, int32_t value) {
    if (std::find(list.begin(), list.end(), value) != list.end()) return false;
    list.push_back(value);
    return true;
}

}  // namespace

void DynamicTrack::sampleWheel(const DynamicTrackWheelSample& sample, const DynamicTrackContactTrace& trace,
                               std::vector<DynamicTrackTrailSample>& trail, DynamicTrackContactTrace& traceOut) const {
    const DynamicTrackParameters& p = parameters_;
    const Vector3 current = sample.contactPoint;
    const Vector3 previous = trace.valid ? trace.point : current;
    const Vector3 path = current - previous;
    const float length = std::clamp(glm::length(path), 0.0f, kMaxTrailLength);
    const float slip = std::min(p.max_nd_slip, std::abs(sample.ndSlip));
    const bool laysRubber = trace.valid && slip >= p.min_nd_slip;

    if (sample.timeStep > 0.0f) {
        const float speed = std::max(0.3f * sample.wheelSpeed, glm::length(sample.velocity));
        // A NaN or infinite count (from a broken contact) falls back to one sample.
        const float steps = std::ceil(length / p.sampleSpacing);
        const int32_t count = steps >= 1.0f && steps <= 1000.0f ? static_cast<int32_t>(steps) : 1;
        const float dt = sample.timeStep / static_cast<float>(count);
        for (int32_t k = 0; k < count; ++k) {
            DynamicTrackTrailSample out;
            out.point = previous + ((static_cast<float>(k) + 0.5f) / static_cast<float>(count)) * path;
            out.rubber = laysRubber ? speed * slip * dt * p.rubber_gain : 0.0f;
            out.wetnessRemoval = dt * speed * p.wetness_reduction_per_speed_per_second;
            trail.push_back(out);
        }
    }
    traceOut = {current, true};
}

void DynamicTrack::addDeposit(const Vector3& point, float rubber, float wetnessRemoval,
                              std::vector<DynamicTrackDeposit>& deposits) const {
    const DynamicTrackTable& table = writeTable();
    const int32_t tile = table.tileIndexOf(point);
    if (!isValidTile(tile)) return;
    const int32_t patch = table.patchIndexOf(point);
    if (!table.hasTile(tile) || !isValidCell(patch)) return;

    DynamicTrackDeposit deposit{rubber, -wetnessRemoval, 0.0f, point.y, tile, patch};
    const DynamicTrackPatch& published = table.tiles[static_cast<size_t>(tile)][static_cast<size_t>(patch)];
    if (published.marbles > kMarblesToClear) deposit.marbles = -kMarblesClearedPerDeposit;
    if (published.wetness > kRubberlessWetness) deposit.rubber = 0.0f;
    deposits.push_back(deposit);
}

void DynamicTrack::applyDeposits(const std::vector<DynamicTrackDeposit>& deposits) {
    const DynamicTrackTable& table = writeTable();
    for (const DynamicTrackDeposit& deposit : deposits) {
        if (!isValidTile(deposit.tile) || !isValidCell(deposit.patch)) continue;
        if (simulateWater_) {
            ensureTile(deposit.tile);
            heights_.setHeight(deposit.tile, deposit.patch, deposit.height);
            applyDeposit(deposit.tile, deposit.patch, deposit);
            appendUnique(pendingScanTiles_, deposit.tile);
        } else if (table.hasTile(deposit.tile)) {
            applyDeposit(deposit.tile, deposit.patch, deposit);
        }
    }
}

void DynamicTrack::applyDeposit(int32_t tile, int32_t patch, const DynamicTrackDeposit& deposit) {
    DynamicTrackTable& table = writeTable();
    // Only tiles in use in every map take marks; anything else would write past a tile.
    if (!isValidCell(patch) || !table.hasTile(tile)) return;
    const auto t = static_cast<size_t>(tile);
    const auto i = static_cast<size_t>(patch);
    if (liveMap_[t].empty() || factorMap_[t].empty()) return;

    DynamicTrackPatch& live = liveMap_[t][i];
    if (live.wetness <= kDryWetness) live.rubber = std::clamp(live.rubber + deposit.rubber, 0.0f, 1.0f);
    live.marbles = std::clamp(live.marbles + deposit.marbles, 0.0f, 1.0f);
    live.wetness = std::max(0.0f, live.wetness + deposit.wetness);
    if (simulateWater_) appendUnique(table.dirtyTiles, tile);

    DynamicTrackPatch& published = table.tiles[t][i];
    published.rubber = live.rubber;
    published.marbles = live.marbles;
    published.wetness =
        simulateWater_ ? live.wetness : std::clamp(factorMap_[t][i].wetness * live.wetness, 0.0f, 1.0f);
}

void DynamicTrack::ensureTile(int32_t tile) {
    if (!isValidTile(tile)) return;
    DynamicTrackTable& table = writeTable();
    const auto t = static_cast<size_t>(tile);
    if (!liveMap_[t].empty()) {
        if (table.tiles[t].empty()) {
            table.tiles[t].assign(kCellCount, DynamicTrackPatch{});
            table.activeTiles = activeTiles_;
        }
        return;
    }
    table.tiles[t].assign(kCellCount, DynamicTrackPatch{});
    activeTiles_.push_back(tile);
    table.activeTiles = activeTiles_;
    liveMap_[t].assign(kCellCount, DynamicTrackPatch{});
    factorMap_[t].assign(kCellCount, DynamicTrackPatch{});
}

DynamicTrackPatch DynamicTrack::getPatchAt(const Vector3& point) const {
    const DynamicTrackTable& table = writeTable();
    const int32_t tile = table.tileIndexOf(point);
    if (!table.hasTile(tile)) return {};
    const int32_t patch = table.patchIndexOf(point);
    if (!isValidCell(patch)) return {};
    return table.tiles[static_cast<size_t>(tile)][static_cast<size_t>(patch)];
}

}  // namespace qv
