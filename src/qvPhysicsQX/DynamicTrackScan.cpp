// Finding the surface heights under the dynamic track's patches with vertical rays, tile by
// tile, spreading from the patches that tyres touched.
#include "qvPhysicsQX/DynamicTrack.h"

#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/ICollisionObject.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/IRayCaster.h"
#include "qvPhysicsQX/PhysicsEngine.h"

#include "LogicScene.pb.h"

namespace qv {
namespace {

constexpr double kScanRayLength = 10.0;      // m
constexpr double kProbeClearance = 5.0;      // m above and below the reference height
constexpr uint32_t kScanCollideBits = 33;    // ground-ray filter of the collision world
constexpr int32_t kScanMarkerCategory = 33;  // same filter, as the cast's marker category
const glm::dvec3 kDownward{0.01, -1.0, 0.01};
const glm::dvec3 kUpward{0.01, 1.0, 0.01};

auto& gameplayLog() { return getCategoryLogger(LogCategory::gameplay); }

// Grass and sand end the spreading: water does not flow over them.
bool isDrivable(const SurfaceDef* surface) {
    return surface != nullptr && surface->surfaceType != SurfaceDefinitionData::SurfaceType_Grass &&
           surface->surfaceType != SurfaceDefinitionData::SurfaceType_Sand;
}

}  // namespace

void DynamicTrack::RayCasterRelease::operator()(IRayCaster* ray) const {
    if (ray != nullptr) ray->release();
}

bool DynamicTrack::prepareWaterTile(int32_t tile) {
    if (!isValidTile(tile) || heights_.tiles[static_cast<size_t>(tile)].empty()) return false;
    ensureTile(tile);
    return true;
}

void DynamicTrack::scanNextTile(PhysicsEngine& world) {
    if (world.getTrack() == nullptr || heights_.tileIndex.empty() || pendingScanTiles_.empty()) return;
    const int32_t tile = pendingScanTiles_.front();
    patchesScannedInTile_ = 0;
    gameplayLog()->info("scanning tile idx  {}  of {} ", tile, pendingScanTiles_.size());

    // A tile queued without samples has nothing to scan: it ends like an empty pass.
    const bool hasSamples = isValidTile(tile) && !heights_.tiles[static_cast<size_t>(tile)].empty();
    bool complete = true;
    int32_t failed = 0;
    int32_t progress = 0;
    // A probe stores heights of neighbouring patches, which the next pass can scan in turn.
    while (true) {
        for (int32_t i = 0; hasSamples && i < kCellCount && patchesScannedInTile_ < kCellCount; ++i) {
            const DynamicTrackHeightSample& sample = heights_.tiles[static_cast<size_t>(tile)][static_cast<size_t>(i)];
            if (!sample.height || sample.scanned) continue;
            if (scanPatch(world, tile, i, *sample.height)) {
                ++patchesScanned_;
                ++patchesScannedInTile_;
            } else {
                ++failed;
            }
        }
        if (patchesScannedInTile_ >= kCellCount) break;
        gameplayLog()->info("failed casts  {}  ", failed);
        if (patchesScannedInTile_ == progress) {
            complete = false;
            break;
        }
        progress = patchesScannedInTile_;
        failed = 0;
    }

    if (complete) {
        gameplayLog()->info("erasing tile idx  {}  of {}", tile, pendingScanTiles_.size());
    } else {
        gameplayLog()->info("erasing incomplete tile idx  {}  of {}", tile, pendingScanTiles_.size());
    }
    pendingScanTiles_.erase(pendingScanTiles_.begin());
}

bool DynamicTrack::scanPatch(PhysicsEngine& world, int32_t tile, int32_t patch, float height) {
    const DynamicTrackTable& table = writeTable();
    const glm::dvec3 centre(table.patchCentre(tile, patch));
    if (!scanRay_) {
        scanRay_.reset(world.getPhysicsCore()->createRayCaster(kScanRayLength));
        scanRay_->setCategoryAndCollideBits(0xFFFFFFFFu, kScanCollideBits);
    }

    const double h = height;
    for (const Vector3& offset : heights_.probeOffsets) {
        const glm::dvec3 base = centre + glm::dvec3(offset);
        RayCastResult down;
        scanRay_->cast(down, base + glm::dvec3(0.0, h + kProbeClearance, 0.0), kDownward, kScanMarkerCategory, false);
        glm::dvec3 point = down.position;
        if (!down.hit) {
            RayCastResult up;
            scanRay_->cast(up, base + glm::dvec3(0.01, h - kProbeClearance, 0.01), kUpward, kScanMarkerCategory,
                           false);
            // Geometry just above the reference height (a bridge, a roof) ends this patch's scan.
            if (up.hit) break;
            // No geometry either way: the neighbour inherits the reference height.
            point = base + glm::dvec3(0.0, h, 0.0);
        }

        const Vector3 hitPoint(point);
        const int32_t hitTile = table.tileIndexOf(hitPoint);
        const int32_t hitPatch = table.patchIndexOf(hitPoint);
        if (!isValidTile(hitTile) || !isValidCell(hitPatch)) continue;

        if (hitTile != tile) {
            auto& samples = heights_.tiles[static_cast<size_t>(hitTile)];
            if (down.hit && down.object != nullptr && samples.empty() &&
                isDrivable(down.object->getSurface(down.position))) {
                ensureTile(hitTile);
                samples.resize(kCellCount);
                heights_.setHeight(hitTile, hitPatch, hitPoint.y);
                pendingScanTiles_.push_back(hitTile);
            }
        } else {
            heights_.setHeight(tile, hitPatch, hitPoint.y);
        }
    }
    heights_.tiles[static_cast<size_t>(tile)][static_cast<size_t>(patch)].scanned = true;
    return true;
}

}  // namespace qv
