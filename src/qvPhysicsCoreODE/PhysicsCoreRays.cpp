// Ray casts against the static world, the ray caster and the height fields of PhysicsCore.
//
// The collision library is built without thread-safe collision, so every cast runs under the
// collision lock: casts from parallel car jobs and the audio thread are serialised with each
// other and with changes to the spaces.

#include "qvPhysicsCoreODE/HeightFieldODE.h"
#include "qvPhysicsCoreODE/HeightFieldODENew.h"
#include "qvPhysicsCoreODE/PhysicsCore.h"
#include "qvPhysicsCoreODE/RayCaster.h"

#include <cmath>
#include <vector>

namespace qv {

namespace {

struct RaySearch {
    std::vector<double> distances;
    std::vector<dContactGeom> records;
    bool markerHit = false;
    uint32_t markerCategory = 0;
};

void rayNearCallback(void* data, dGeomID o1, dGeomID o2) {
    if (dGeomIsSpace(o1) || dGeomIsSpace(o2)) {
        dSpaceCollide2(o1, o2, data, &rayNearCallback);
        return;
    }
    // Rays see static geometry only.
    if (dGeomGetBody(o1) != nullptr || dGeomGetBody(o2) != nullptr) {
        return;
    }
    if ((dGeomGetCategoryBits(o1) & dGeomGetCollideBits(o2)) == 0 ||
        (dGeomGetCategoryBits(o2) & dGeomGetCollideBits(o1)) == 0) {
        return;
    }
    auto* search = static_cast<RaySearch*>(data);
    dContactGeom contact{};
    if (static_cast<uint32_t>(dGeomGetCategoryBits(o1)) == search->markerCategory ||
        static_cast<uint32_t>(dGeomGetCategoryBits(o2)) == search->markerCategory) {
        // The ray passes through markers; they only set the flag.
        if (!search->markerHit && dCollide(o1, o2, 1, &contact, sizeof(dContactGeom)) > 0) {
            search->markerHit = true;
        }
        return;
    }
    if (dCollide(o1, o2, 1, &contact, sizeof(dContactGeom)) > 0) {
        search->distances.push_back(contact.depth);  // a ray's depth is its distance along the ray
        search->records.push_back(contact);
    }
}

bool isFinite(const glm::dvec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void fillHit(RayCastResult& out, const dContactGeom& contact, bool markerHit, double distance) {
    out.position = glm::dvec3(contact.pos[0], contact.pos[1], contact.pos[2]);
    out.normal = glm::dvec3(contact.normal[0], contact.normal[1], contact.normal[2]);
    out.object = static_cast<ICollisionObject*>(dGeomGetData(contact.g2));
    out.hit = true;
    out.triangleIndex = contact.side2;
    out.markerHit = markerHit;
    out.distance = distance;
}

// Back-face culling off for one cast of this ray, and back as it was afterwards.
class TwoSidedScope {
public:
    TwoSidedScope(dGeomID ray, bool twoSided) : ray(twoSided ? ray : nullptr) {
        if (this->ray != nullptr) {
            previous = dGeomRayGetBackfaceCull(ray);
            dGeomRaySetBackfaceCull(ray, 0);
        }
    }
    ~TwoSidedScope() {
        if (ray != nullptr) {
            dGeomRaySetBackfaceCull(ray, previous);
        }
    }
    TwoSidedScope(const TwoSidedScope&) = delete;
    TwoSidedScope& operator=(const TwoSidedScope&) = delete;

private:
    dGeomID ray;
    int previous = 1;
};

void searchRay(RaySearch& search, dSpaceID staticSpace, const glm::dvec3& origin, const glm::dvec3& direction,
               dGeomID ray, int32_t markerCategory) {
    search.markerCategory = static_cast<uint32_t>(markerCategory);
    // ODE aborts on a zero direction instead of casting along x as its normalisation intends.
    const glm::dvec3 cast = direction == glm::dvec3(0.0) ? glm::dvec3(1.0, 0.0, 0.0) : direction;
    dGeomRaySet(ray, origin.x, origin.y, origin.z, cast.x, cast.y, cast.z);
    dSpaceCollide2(ray, reinterpret_cast<dGeomID>(staticSpace), &search, &rayNearCallback);
}

}  // namespace

RayCastResult& PhysicsCore::rayCast(RayCastResult& out, const glm::dvec3& origin, const glm::dvec3& direction,
                                    dGeomID ray, int32_t markerCategory, bool twoSided) {
    out = RayCastResult{};
    if (!isFinite(direction)) {
        return out;
    }
    auto lock = collisionLock();
    TwoSidedScope sides(ray, twoSided);
    RaySearch search;
    searchRay(search, staticSpace, origin, direction, ray, markerCategory);

    float best = -1.0f;
    size_t bestIndex = 0;
    for (size_t i = 0; i < search.distances.size(); ++i) {
        const auto candidate = static_cast<float>(search.distances[i]);
        if (best < 0.0f || best > candidate) {
            best = candidate;
            bestIndex = i;
        }
    }
    if (best >= 0.0f) {
        fillHit(out, search.records[bestIndex], search.markerHit, static_cast<double>(best));
    }
    return out;
}

RayCastResult& PhysicsCore::rayCastWithLength(RayCastResult& out, const glm::dvec3& origin,
                                              const glm::dvec3& direction, double length, int32_t markerCategory,
                                              bool twoSided) {
    // The core's ray is shared: its length and the cast belong together.
    auto lock = collisionLock();
    dGeomRaySetLength(coreRay, length);
    return rayCast(out, origin, direction, coreRay, markerCategory, twoSided);
}

void PhysicsCore::rayCastAll(std::vector<RayCastResult>& out, const glm::dvec3& origin, const glm::dvec3& direction,
                             dGeomID ray, int32_t markerCategory, bool twoSided) {
    if (!isFinite(direction)) {
        return;
    }
    auto lock = collisionLock();
    TwoSidedScope sides(ray, twoSided);
    RaySearch search;
    searchRay(search, staticSpace, origin, direction, ray, markerCategory);
    for (size_t i = 0; i < search.distances.size(); ++i) {
        if (search.distances[i] >= 0.0) {
            RayCastResult result;
            fillHit(result, search.records[i], search.markerHit, search.distances[i]);
            out.push_back(result);
        }
    }
}

void PhysicsCore::rayCastAll(std::vector<RayCastResult>& out, const glm::dvec3& origin, const glm::dvec3& direction,
                             double length, int32_t markerCategory, bool twoSided) {
    auto lock = collisionLock();
    dGeomRaySetLength(coreRay, length);
    rayCastAll(out, origin, direction, coreRay, markerCategory, twoSided);
}

IRayCaster* PhysicsCore::createRayCaster(double length) { return new RayCaster(this, length); }

std::unique_ptr<HeightFieldODENew> PhysicsCore::createHeightFieldNew(
    std::unique_ptr<HeightfieldDataCallback> dataCallback, std::unique_ptr<HeightfieldSurfaceCallback> surfaceCallback,
    double size, int32_t samples, double thickness, uint32_t categoryBits, uint32_t collideBits, uint32_t spaceIndex,
    const glm::dvec3& position, float scale, float offset) {
    return std::make_unique<HeightFieldODENew>(this, std::move(dataCallback), std::move(surfaceCallback), size,
                                               samples, thickness, categoryBits, collideBits, spaceIndex, position,
                                               scale, offset);
}

std::unique_ptr<HeightFieldODENew> PhysicsCore::createHeightFieldNew(const float* heights, const SurfaceDef& surface,
                                                                     double size, int32_t samples, double thickness,
                                                                     uint32_t categoryBits, uint32_t collideBits,
                                                                     uint32_t spaceIndex, const glm::dvec3& position,
                                                                     float scale, float offset) {
    return std::make_unique<HeightFieldODENew>(this, heights, surface, size, samples, thickness, categoryBits,
                                               collideBits, spaceIndex, position, scale, offset);
}

std::unique_ptr<HeightFieldODE> PhysicsCore::createHeightField(const int16_t* heights, double size, int32_t samples,
                                                               double thickness, uint32_t categoryBits,
                                                               uint32_t collideBits, const SurfaceDef& surface,
                                                               uint32_t spaceIndex, const glm::dvec3& position,
                                                               float scale, float offset) {
    return std::make_unique<HeightFieldODE>(this, heights, size, samples, thickness, categoryBits, collideBits,
                                            surface, spaceIndex, position, scale, offset);
}

}  // namespace qv
