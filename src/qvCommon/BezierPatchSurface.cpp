#include "qvCommon/BezierPatchSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {
namespace {

constexpr float kSampleStep = 0.0625f;
constexpr int32_t kLastCrossLine = PatchSampleSlot::kSampleCount - 1;
constexpr float kHeightTolerance = 1.0f;  // m between the query and the surface for a hit

}  // namespace

void SurfaceQuery::moveQuery(const Vector3& position) {
    const float moved = glm::distance(Vector3(x, y, z), position);
    x = position.x;
    y = position.y;
    z = position.z;
    for (SurfaceQueryHit& candidate : candidates) {
        candidate.clearance -= moved;
        candidate.x = x;
        candidate.y = y;
        candidate.z = z;
        candidate.planeX = x;
        candidate.planeZ = z;
    }
}

void IdentifiedSurfaceQuery::moveQuery(const Vector3& position, int32_t first, int32_t second) {
    SurfaceQuery::moveQuery(position);
    ids = {first, second};
}

BezierPatchSurface::BezierPatchSurface() : slots_(static_cast<size_t>(kSlotCount)) { initSlots(); }

void BezierPatchSurface::initGrid(float cellSize, int32_t columns, int32_t rows) {
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    grid_.cellSize = cellSize;
    grid_.columns = columns;
    grid_.rows = rows;
    grid_.halfColumns = static_cast<float>(columns / 2);
    grid_.halfRows = static_cast<float>(rows / 2);
    grid_.cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), {});
    grid_.lastCellIndex = columns * rows - 1;
}

void BezierPatchSurface::addPatch(const BezierPatch& patch) {
    patches_.push_back(patch);
    patches_.back().cacheSlot = -1;
    patchesChanged_ = true;
}

void BezierPatchSurface::clearPatches() {
    patches_.clear();
    // The slots would otherwise name patches that are gone.
    initSlots();
    patchesChanged_ = true;
}

void BezierPatchSurface::rebuildGrid() {
    for (std::vector<int32_t>& cell : grid_.cells) cell.clear();
    for (size_t i = 0; i < patches_.size(); ++i) {
        const BezierPatch& patch = patches_[i];
        insertSquare(patch.centreX, patch.centreZ, patch.radius, static_cast<int32_t>(i));
    }
    loaded_ = true;
}

void BezierPatchSurface::insertSquare(float x, float z, float r, int32_t patchIndex) {
    if (grid_.cells.empty()) return;
    const float size = grid_.cellSize;
    // Bounds stay floats until they are known to lie in the grid.
    const float rowFrom = std::max(0.0f, std::floor((z - r) / size + grid_.halfRows));
    const float rowTo = std::min(std::floor((z + r) / size + grid_.halfRows), static_cast<float>(grid_.rows - 1));
    const float columnFrom = std::max(0.0f, std::floor((x - r) / size + grid_.halfColumns));
    const float columnTo =
        std::min(std::floor((x + r) / size + grid_.halfColumns), static_cast<float>(grid_.columns - 1));
    if (!(rowFrom <= rowTo && columnFrom <= columnTo)) return;
    for (int32_t cz = static_cast<int32_t>(rowFrom); cz <= static_cast<int32_t>(rowTo); ++cz) {
        for (int32_t cx = static_cast<int32_t>(columnFrom); cx <= static_cast<int32_t>(columnTo); ++cx) {
            grid_.cells[static_cast<size_t>(cx + grid_.columns * cz)].push_back(patchIndex);
        }
    }
}

int32_t BezierPatchSurface::cellIndexOf(float x, float z) const {
    if (grid_.cells.empty()) return -1;
    const float cx = std::floor(x / grid_.cellSize + grid_.halfColumns);
    const float cz = std::floor(z / grid_.cellSize + grid_.halfRows);
    if (!(cx >= 0.0f && cx < static_cast<float>(grid_.columns) && cz >= 0.0f && cz < static_cast<float>(grid_.rows))) {
        return -1;
    }
    return static_cast<int32_t>(cx) + grid_.columns * static_cast<int32_t>(cz);
}

std::vector<int32_t> BezierPatchSurface::cellContents(int32_t index) const {
    if (grid_.cells.empty()) return {};
    const uint32_t last = static_cast<uint32_t>(grid_.cells.size() - 1);
    return grid_.cells[std::min(static_cast<uint32_t>(index), last)];
}

void BezierPatchSurface::initSlots() {
    for (PatchSampleSlot& slot : slots_) {
        slot.age = 10000;
        slot.patchIndex = -1;
    }
}

void BezierPatchSurface::samplePatch(int32_t patchIndex, int32_t slotIndex) {
    PatchSampleSlot& slot = slots_[static_cast<size_t>(slotIndex)];
    BezierPatch& patch = patches_[static_cast<size_t>(patchIndex)];
    // Keep slot and patch pointing at each other only: a patch has at most one slot.
    if (slot.patchIndex >= 0 && slot.patchIndex != patchIndex &&
        static_cast<size_t>(slot.patchIndex) < patches_.size()) {
        patches_[static_cast<size_t>(slot.patchIndex)].cacheSlot = -1;
    }
    if (patch.cacheSlot >= 0 && patch.cacheSlot != slotIndex && patch.cacheSlot < kSlotCount &&
        slots_[static_cast<size_t>(patch.cacheSlot)].patchIndex == patchIndex) {
        slots_[static_cast<size_t>(patch.cacheSlot)].patchIndex = -1;
    }
    slot.patchIndex = patchIndex;
    slot.age = 0;
    patch.cacheSlot = slotIndex;

    const auto& c = patch.controlPoints;
    for (int32_t i = 0; i < PatchSampleSlot::kSampleCount; ++i) {
        const float t = static_cast<float>(i) * kSampleStep;
        TrackLayoutSample& s = slot.samples[static_cast<size_t>(i)];
        s = TrackLayoutSample{};
        s.a = bezierPoint(t, c[0], c[1], c[2], c[3]);
        s.b = bezierPoint(t, c[4], c[5], c[6], c[7]);
        s.crossLine = lineThrough(s.a, s.b);
    }
    for (int32_t i = 0; i < kLastCrossLine; ++i) {
        TrackLayoutSample& s = slot.samples[static_cast<size_t>(i)];
        const TrackLayoutSample& next = slot.samples[static_cast<size_t>(i) + 1];
        s.edgeALine = lineThrough(next.a, s.a);
        s.edgeBLine = lineThrough(next.b, s.b);
    }
}

int32_t BezierPatchSurface::oldestSlot() const {
    int32_t oldest = 0;
    for (int32_t i = 1; i < kSlotCount; ++i) {
        if (slots_[static_cast<size_t>(i)].age > slots_[static_cast<size_t>(oldest)].age) oldest = i;
    }
    return oldest;
}

bool BezierPatchSurface::enterPatch(SurfaceQueryHit& candidate) {
    if (candidate.patchIndex < 0 || static_cast<size_t>(candidate.patchIndex) >= patches_.size()) return false;
    const BezierPatch& patch = patches_[static_cast<size_t>(candidate.patchIndex)];
    const float e = std::hypot(candidate.planeX - patch.centreX, candidate.planeZ - patch.centreZ);
    if (e - patch.radius >= 0.0f) {
        candidate.clearance = e - patch.radius;
        return false;
    }
    const float g = signedDistance(patch.startLine, candidate.planeX, candidate.planeZ);
    const float h = signedDistance(patch.endLine, candidate.planeX, candidate.planeZ);
    if (!(g >= 0.0f && h < 0.0f)) {
        candidate.clearance = std::max(h, -g);
        return false;
    }
    if (patch.cacheSlot < 0) samplePatch(candidate.patchIndex, oldestSlot());
    candidate.cacheSlot = patches_[static_cast<size_t>(candidate.patchIndex)].cacheSlot;
    candidate.currentSample = 0;
    return true;
}

bool BezierPatchSurface::locateInPatch(SurfaceQueryHit& candidate) {
    const int32_t s = candidate.cacheSlot;
    if (s < 0 || s >= kSlotCount) return false;
    PatchSampleSlot& slot = slots_[static_cast<size_t>(s)];
    if (slot.patchIndex != candidate.patchIndex) {
        // The slot went to another patch meanwhile: enter again on the next update.
        candidate.cacheSlot = -1;
        candidate.hit = false;
        candidate.clearance = 0.0f;
        return false;
    }
    slot.age = 0;
    const auto& samples = slot.samples;
    const float qx = candidate.planeX;
    const float qz = candidate.planeZ;
    const auto crossDistance = [&](int32_t i) {
        return signedDistance(samples[static_cast<size_t>(i)].crossLine, qx, qz);
    };

    int32_t& b = candidate.currentSample;
    b = std::clamp(b, 0, kLastCrossLine);
    float c = crossDistance(b);
    while (c < 0.0f && b > 0) c = crossDistance(--b);
    float d = 0.0f;
    bool outside = c < 0.0f;  // behind the first cross line
    float clearance = -c;
    if (!outside) {
        while (b < kLastCrossLine) {
            d = crossDistance(b + 1);
            if (d < 0.0f) break;
            ++b;
            c = d;
        }
        if (b == kLastCrossLine) {  // beyond the last cross line
            outside = true;
            clearance = c;
        }
    }
    if (outside) {
        candidate.hit = false;
        candidate.clearance = clearance;
        return false;
    }

    const TrackLayoutSample& here = samples[static_cast<size_t>(b)];
    const TrackLayoutSample& next = samples[static_cast<size_t>(b) + 1];
    const float f = signedDistance(here.edgeALine, qx, qz);
    const float g = signedDistance(here.edgeBLine, qx, qz);
    candidate.edge1Distance = f;
    candidate.edge2Distance = g;
    if (!(f > 0.0f && g < 0.0f)) {
        candidate.clearance = std::max(g - 10.0f, -f);
        candidate.hit = false;
        return false;
    }
    const BezierPatch& patch = patches_[static_cast<size_t>(candidate.patchIndex)];
    candidate.hit = true;
    candidate.across = f / (f - g);
    const float u = c / (c - d);
    const float heightA = (1.0f - u) * here.a.y + u * next.a.y;
    const float heightB = (1.0f - u) * here.b.y + u * next.b.y;
    candidate.height = heightA * (1.0f - candidate.across) + heightB * candidate.across;
    candidate.along = (static_cast<float>(b) + u) * kSampleStep;
    candidate.attribute = patch.attribute;
    candidate.extraAttributes = patch.extraAttributes;
    if (std::fabs(candidate.height - candidate.y) > kHeightTolerance) candidate.hit = false;
    return true;
}

void BezierPatchSurface::updateQuery(SurfaceQuery& query) {
    if (!loaded_) return;
    for (PatchSampleSlot& slot : slots_) {
        if (slot.age < std::numeric_limits<int32_t>::max()) ++slot.age;
    }

    const int32_t cell = cellIndexOf(query.x, query.z);
    if (cell != query.currentCell) {
        query.currentCell = cell;
        query.candidates.clear();
        if (cell >= 0) {
            for (int32_t patchIndex : cellContents(cell)) {
                SurfaceQueryHit fresh;
                fresh.x = query.x;
                fresh.y = query.y;
                fresh.z = query.z;
                fresh.planeX = query.x;
                fresh.planeZ = query.z;
                fresh.patchIndex = patchIndex;
                query.candidates.push_back(fresh);
            }
        }
    }

    query.hitCount = 0;
    for (SurfaceQueryHit& candidate : query.candidates) {
        // Patches may have been cleared since the candidates were listed.
        if (candidate.patchIndex < 0 || static_cast<size_t>(candidate.patchIndex) >= patches_.size()) {
            candidate.hit = false;
            continue;
        }
        bool located = false;
        if (candidate.hit && candidate.cacheSlot >= 0 && candidate.cacheSlot < kSlotCount) {
            samplePatch(candidate.patchIndex, candidate.cacheSlot);
            located = locateInPatch(candidate);
        } else if (candidate.clearance <= 0.0f && enterPatch(candidate)) {
            located = locateInPatch(candidate);
        }
        if (located) ++query.hitCount;
    }
    patchesChanged_ = false;

    for (const SurfaceQueryHit& candidate : query.candidates) {
        if (!candidate.hit) continue;
        for (const PatchStrip& strip : patches_[static_cast<size_t>(candidate.patchIndex)].strips) {
            const float b = (strip.firstSide ? candidate.edge2Distance : candidate.edge1Distance) - strip.firstOffset;
            const float e = (strip.secondSide ? candidate.edge2Distance : candidate.edge1Distance) - strip.secondOffset;
            const float w = b / (b - e);
            if (!(w >= 0.0f && w <= 1.0f)) continue;
            query.bumpHeight = candidate.height;
            switch (strip.profile) {
                case 0:
                    query.bumpHeight += std::cos(w * 1.5707964f) * 0.1f;
                    query.bumpIntensity = 1.0f;
                    break;
                case 1:
                    query.bumpIntensity = 0.6f;
                    break;
                case 2:
                    query.bumpIntensity = 0.3f;
                    break;
                default:
                    break;
            }
        }
    }
}

bool BezierPatchSurface::queryAlongRay(SurfaceQuery& query, const Vector3d& origin, const Vector3d& direction,
                                       double timeOfOrigin, double now) {
    query.moveQuery(Vector3(origin + direction * (now - timeOfOrigin)));
    updateQuery(query);
    return query.hitCount != 0;
}

}  // namespace qv
