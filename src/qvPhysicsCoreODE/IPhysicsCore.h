#pragma once
// The rigid-body and collision back end as the physics world sees it. Callers hold bodies,
// colliders and raw ODE space handles, never ODE bodies.
//
// Debian's ODE has no thread-safe collision: every change to a collision space (and every
// ray cast) takes collisionLock(). Never hold it across a job wait.

#include "qvPhysicsCoreODE/PhysicsCoreStats.h"
#include "qvPhysicsCoreODE/SurfaceDef.h"

#include <ode/ode.h>

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qv {

class IRigidBody;
class ICollisionCallback;
class CollisionBoxODE;
class CollisionCapsuleODE;
class ResourceManager;

class IPhysicsCore {
public:
    using CollisionLock = std::unique_lock<std::recursive_mutex>;

    // Empties the contact joints of the last collision passes (not the external ones).
    virtual void clearContactGroups() = 0;
    // Every thread that steps, collides or casts rays calls this once first.
    virtual bool initThread() = 0;
    // One world step of dt seconds; collide asks for a collision pass.
    virtual void step(double dt, bool collide) = 0;
    // Brings the bounds of moved static geometry up to date before the step.
    virtual void prepareStep() = 0;
    virtual bool isPhysicsThread() = 0;
    virtual IRigidBody* createRigidBody() = 0;
    // Bodies the last step integrated; valid until the next step.
    virtual std::vector<IRigidBody*>& getMovedBodies() = 0;
    virtual void release() = 0;
    // size: full side lengths in m.
    virtual std::unique_ptr<CollisionBoxODE> createCollisionBox(const glm::dvec3& size, const glm::vec3& scale,
                                                                uint32_t categoryBits, uint32_t collideBits,
                                                                const SurfaceDef* surface, uint32_t spaceIndex,
                                                                bool enable) = 0;
    // A capsule standing along y: radius and straight length in m.
    virtual std::unique_ptr<CollisionCapsuleODE> createCollisionCapsule(double radius, double length,
                                                                        const glm::vec3& scale, uint32_t categoryBits,
                                                                        uint32_t collideBits, const SurfaceDef* surface,
                                                                        uint32_t spaceIndex, bool enable) = 0;
    virtual void setCollisionCallback(ICollisionCallback* callback) = 0;
    virtual void reservedHook() {}
    // Valid until the next step.
    virtual const PhysicsCoreStats& getStats() = 0;
    // The next n steps that would run a collision pass skip it.
    virtual void setCollisionSkip(int32_t n) = 0;
    // Runs a collision pass on the next step even when it is not asked for.
    virtual void forceCollision() = 0;
    // Index 0: the space of the bodies' colliders; others: sub-spaces made on first request.
    virtual dSpaceID getSpace(uint32_t index) = 0;
    // Index 0: the static quadtree space; others: quadtree sub-spaces made on first request.
    virtual dSpaceID getQuadTreeSpace(uint32_t index) = 0;
    virtual ~IPhysicsCore() = default;

    // Serialises collision-space changes and ray casts across threads; recursive, so a
    // holder may call the space operations above.
    CollisionLock collisionLock() { return CollisionLock(collisionMutex); }

protected:
    IPhysicsCore() { movedBodies.reserve(500); }

    std::vector<IRigidBody*> movedBodies;
    std::recursive_mutex collisionMutex;

    friend class RigidBodyODE;
};

// The factory: the experimental core when use_experimental_ode is set, else PhysicsCore.
// Neither argument is used. Destroy the result with release().
IPhysicsCore* createPhysicsCore(bool moreThanFourProcessors, ResourceManager* resourceManager);

}  // namespace qv
