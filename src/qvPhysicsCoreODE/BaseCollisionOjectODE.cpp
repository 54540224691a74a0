#include "qvPhysicsCoreODE/BaseCollisionOjectODE.h"

#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/OdeLibrary.h"

namespace qv {

BaseCollisionOjectODE::BaseCollisionOjectODE(IPhysicsCore* core, const SurfaceDef* surface, uint32_t spaceIndex)
    : core(core), membership(core, spaceIndex) {
    if (surface != nullptr) {
        this->surface = *surface;
    }
}

void BaseCollisionOjectODE::finishConstruction(dGeomID newGeom, uint32_t categoryBits, uint32_t collideBits,
                                               bool enable) {
    geom = newGeom;
    if (enable) {
        this->enable();
    }
    dGeomSetData(geom, static_cast<ICollisionObject*>(this));
    dGeomSetCategoryBits(geom, categoryBits);
    dGeomSetCollideBits(geom, collideBits);
}

void BaseCollisionOjectODE::destroyGeom() {
    if (geom != nullptr) {
        auto lock = core->collisionLock();
        dGeomDestroy(geom);
        geom = nullptr;
    }
}

const SurfaceDef* BaseCollisionOjectODE::getSurface(const glm::dvec3&) { return &surface; }

uint32_t BaseCollisionOjectODE::getCategoryBits() { return static_cast<uint32_t>(dGeomGetCategoryBits(geom)); }

uint32_t BaseCollisionOjectODE::getCollideBits() { return static_cast<uint32_t>(dGeomGetCollideBits(geom)); }

void BaseCollisionOjectODE::enable() { membership.join(geom); }

void BaseCollisionOjectODE::disable() { membership.leave(geom); }

void BaseCollisionOjectODE::setPosition(const glm::dvec3& position) {
    // Moving a geom marks its space dirty, which is a change of the space.
    auto lock = core->collisionLock();
    dGeomSetPosition(geom, position.x, position.y, position.z);
}

void BaseCollisionOjectODE::setRotation(const glm::quat& rotation) {
    dQuaternion q;
    toOdeQuaternion(rotation, q);
    auto lock = core->collisionLock();
    dGeomSetQuaternion(geom, q);
}

glm::dvec3 BaseCollisionOjectODE::getPosition() { return toDvec3(dGeomGetPosition(geom)); }

glm::quat BaseCollisionOjectODE::getRotation() {
    dQuaternion q;
    dGeomGetQuaternion(geom, q);
    return fromOdeQuaternion(q);
}

}  // namespace qv
