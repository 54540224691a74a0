#pragma once
// The base of colliders that stand for many placed copies of one shape. Every copy is an ODE
// geom of its own with a fixed transform; all copies share one quadtree space, which enters
// and leaves the core's static space as a unit, so the broad phase sees one box for the set.

#include "qvPhysicsCoreODE/ICollisionObject.h"
#include "qvPhysicsCoreODE/StaticSpaceMembership.h"

#include <ode/ode.h>

#include <functional>
#include <vector>

namespace qv {

class IPhysicsCore;

class BaseInstancedCollisionOjectODE : public ICollisionObject {
public:
    BaseInstancedCollisionOjectODE(const BaseInstancedCollisionOjectODE&) = delete;
    BaseInstancedCollisionOjectODE& operator=(const BaseInstancedCollisionOjectODE&) = delete;

    // The one surface of all copies, wherever it is asked.
    const SurfaceDef* getSurface(const glm::dvec3& position) override;
    uint32_t getCategoryBits() override;
    uint32_t getCollideBits() override;
    // Each adds or removes the whole set at most once, however often it is called.
    void enable() override;
    void disable() override;
    // The copies cannot move: these log a warning and change nothing.
    void setPosition(const glm::dvec3& position) override;
    void setRotation(const glm::quat& rotation) override;
    glm::dvec3 getPosition() override;
    glm::quat getRotation() override;

    bool isEnabled() const { return membership.isJoined(); }
    dSpaceID getInstanceSpace() const { return instanceSpace; }
    const std::vector<dGeomID>& getInstances() const { return instances; }

    // Depth of a quadtree over the horizontal half-extents of a set; y is up and not divided.
    static int quadTreeDepthFor(const glm::dvec3& halfExtents);

protected:
    struct Placement {
        const glm::vec3* positions = nullptr;
        const glm::quat* rotations = nullptr;
        const glm::vec3* scales = nullptr;  // null: every copy has scale (1, 1, 1)
        uint32_t count = 0;
    };

    BaseInstancedCollisionOjectODE(IPhysicsCore* core, const SurfaceDef* surface, uint32_t spaceIndex);
    // Builds the instance space sized from the copies' bounding radii, then one geom per copy
    // (made outside any space by makeGeom from the copy's scale) at its place.
    void buildInstances(const Placement& placement, uint32_t categoryBits, uint32_t collideBits, bool enable,
                        const std::function<double(const glm::vec3& scale)>& boundingRadius,
                        const std::function<dGeomID(const glm::vec3& scale)>& makeGeom,
                        const glm::quat& localTurn = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Leaves the core's space when enabled, then destroys the space with every copy.
    void destroyInstances();

    IPhysicsCore* core;  // not owned
    StaticSpaceMembership membership;
    dSpaceID instanceSpace = nullptr;
    std::vector<dGeomID> instances;
    SurfaceDef surface;

private:
    uint32_t categoryBits = 0;
    uint32_t collideBits = 0;
};

}  // namespace qv
