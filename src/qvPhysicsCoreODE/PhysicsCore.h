#pragma once
// The back end over ODE: one world, a static quadtree space and a body space (each with
// sub-spaces on demand), the contact-joint groups, the step with its timing figures.

#include "qvPhysicsCoreODE/IPhysicsCore.h"

#include <map>
#include <thread>

namespace qv {

class PhysicsCore : public IPhysicsCore {
public:
    PhysicsCore();
    ~PhysicsCore() override;
    PhysicsCore(const PhysicsCore&) = delete;
    PhysicsCore& operator=(const PhysicsCore&) = delete;

    void clearContactGroups() override;
    bool initThread() override;
    void step(double dt, bool collide) override;
    void prepareStep() override;
    bool isPhysicsThread() override;
    IRigidBody* createRigidBody() override;
    std::vector<IRigidBody*>& getMovedBodies() override;
    void release() override;
    std::unique_ptr<CollisionBoxODE> createCollisionBox(const glm::dvec3& size, const glm::vec3& scale,
                                                        uint32_t categoryBits, uint32_t collideBits,
                                                        const SurfaceDef* surface, uint32_t spaceIndex,
                                                        bool enable) override;
    std::unique_ptr<CollisionCapsuleODE> createCollisionCapsule(double radius, double length, const glm::vec3& scale,
                                                                uint32_t categoryBits, uint32_t collideBits,
                                                                const SurfaceDef* surface, uint32_t spaceIndex,
                                                                bool enable) override;
    void setCollisionCallback(ICollisionCallback* callback) override;
    const PhysicsCoreStats& getStats() override;
    void setCollisionSkip(int32_t n) override;
    void forceCollision() override;
    dSpaceID getSpace(uint32_t index) override;
    dSpaceID getQuadTreeSpace(uint32_t index) override;

    // Sets ERP when erp > 0 and CFM when cfm > 0, leaving the other alone.
    void setWorldErpCfm(float erp, float cfm);

    dWorldID getWorld() const { return world; }
    // Number of collision passes run so far (a pass with collide false counts too).
    int32_t getCollisionPassCount() const { return collisionPassCount; }

private:
    // Contact generation between the body space and the static space. collide false renews
    // only the contacts against static geometry.
    void runCollisionPass(bool collide);

    int32_t pairCount = 0;
    dWorldID world = nullptr;
    dSpaceID staticSpace = nullptr;
    dSpaceID bodySpace = nullptr;
    PhysicsCoreStats stats;
    dJointGroupID dynamicContacts = nullptr;
    dJointGroupID staticContacts = nullptr;
    dJointGroupID currentContacts = nullptr;  // not owned
    dJointGroupID externalContacts = nullptr;
    dGeomID coreRay = nullptr;
    ICollisionCallback* collisionCallback = nullptr;  // not owned
    int32_t collisionSkip = 0;
    std::map<uint32_t, dSpaceID> staticSubspaces;
    std::map<uint32_t, dSpaceID> bodySubspaces;
    std::thread::id ownerThread;
    dThreadingImplementationID threading = nullptr;
    bool collisionPending = false;
    int32_t collisionPassCount = 0;
};

}  // namespace qv
