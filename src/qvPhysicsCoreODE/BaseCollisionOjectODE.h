#pragma once
// The base of colliders made of one ODE geom placed in one of the core's static spaces.

#include "qvPhysicsCoreODE/ICollisionObject.h"
#include "qvPhysicsCoreODE/StaticSpaceMembership.h"

#include <ode/ode.h>

namespace qv {

class IPhysicsCore;

class BaseCollisionOjectODE : public ICollisionObject {
public:
    BaseCollisionOjectODE(const BaseCollisionOjectODE&) = delete;
    BaseCollisionOjectODE& operator=(const BaseCollisionOjectODE&) = delete;

    // The collider's own record wherever it is asked.
    const SurfaceDef* getSurface(const glm::dvec3& position) override;
    uint32_t getCategoryBits() override;
    uint32_t getCollideBits() override;
    // Each adds or removes the geom at most once, however often it is called.
    void enable() override;
    void disable() override;
    void setPosition(const glm::dvec3& position) override;
    void setRotation(const glm::quat& rotation) override;
    glm::dvec3 getPosition() override;
    glm::quat getRotation() override;

    bool isEnabled() const { return membership.isJoined(); }
    dGeomID getGeom() const { return geom; }

protected:
    BaseCollisionOjectODE(IPhysicsCore* core, const SurfaceDef* surface, uint32_t spaceIndex);
    // The derived constructor calls this once it has created the geom outside any space.
    void finishConstruction(dGeomID newGeom, uint32_t categoryBits, uint32_t collideBits, bool enable);
    // Destroys the geom (leaving its space); the derived destructor calls it.
    void destroyGeom();

    IPhysicsCore* core;  // not owned
    dGeomID geom = nullptr;
    StaticSpaceMembership membership;
    SurfaceDef surface;
};

}  // namespace qv
