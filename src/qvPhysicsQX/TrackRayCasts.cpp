// The track's ray casts against the static collision world.

#include "qvPhysicsCoreODE/ICollisionObject.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/IRayCaster.h"
#include "qvPhysicsQX/PhysicsEngine.h"
#include "qvPhysicsQX/Track.h"

namespace qv {

namespace {

// Markers (category 32, the marbles) are passed through and never reported as the hit.
constexpr int32_t kTrackRayMarkerCategory = 32;

bool fillTrackRayHit(const RayCastResult& result, TrackRayHit& out) {
    if (!result.hit || result.object == nullptr) {
        out.hit = false;
        return false;
    }
    out.position = result.position;
    out.normal = result.normal;
    out.surface = result.object->getSurface(result.position);
    out.collider = result.object;
    out.side = result.triangleIndex;
    out.hit = true;
    return true;
}

}  // namespace

bool Track::rayCast(const glm::dvec3& origin, const glm::dvec3& direction, TrackRayHit& out, double length) {
    IPhysicsCore* core = owner != nullptr ? owner->getPhysicsCore() : nullptr;
    RayCastResult result;
    if (core != nullptr) {
        core->rayCastWithLength(result, origin, direction, length, kTrackRayMarkerCategory, false);
    }
    return fillTrackRayHit(result, out);
}

bool Track::rayCastWith(const glm::dvec3& origin, const glm::dvec3& direction, TrackRayHit& out, int32_t,
                        IRayCaster* caster) {
    // A track without a world hands out no caster; casting with none finds nothing.
    RayCastResult result;
    if (caster != nullptr) {
        caster->cast(result, origin, direction, 0, false);
    }
    return fillTrackRayHit(result, out);
}

IRayCaster* Track::createRayCaster(double length) {
    IPhysicsCore* core = owner != nullptr ? owner->getPhysicsCore() : nullptr;
    return core != nullptr ? core->createRayCaster(length) : nullptr;
}

}  // namespace qv
