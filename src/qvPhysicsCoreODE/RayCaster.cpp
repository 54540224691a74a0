#include "qvPhysicsCoreODE/RayCaster.h"

#include "qvPhysicsCoreODE/IPhysicsCore.h"

namespace qv {

RayCaster::RayCaster(IPhysicsCore* core, double length) : ray(dCreateRay(nullptr, length)), core(core) {
    dGeomRaySetFirstContact(ray, 1);
    dGeomRaySetBackfaceCull(ray, 1);
}

RayCaster::~RayCaster() { dGeomDestroy(ray); }

RayCastResult& RayCaster::cast(RayCastResult& out, const glm::dvec3& origin, const glm::dvec3& direction,
                               int32_t markerCategory, bool twoSided) {
    return core->rayCast(out, origin, direction, ray, markerCategory, twoSided);
}

void RayCaster::release() { delete this; }

void RayCaster::setCategoryAndCollideBits(uint32_t categoryBits, uint32_t collideBits) {
    // The core reads the bits during a cast on another thread.
    auto lock = core->collisionLock();
    dGeomSetCategoryBits(ray, categoryBits);
    dGeomSetCollideBits(ray, collideBits);
}

}  // namespace qv
