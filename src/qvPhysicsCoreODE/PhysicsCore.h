#pragma once
// The back end over ODE: one world, a static quadtree space and a body space (each with
// sub-spaces on demand), the contact-joint groups, the step with its timing figures.

#include "qvPhysicsCoreODE/IPhysicsCore.h"

#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace qv {

// Surface parameters of a contact joint (soft, approximate friction, bouncing).
struct ContactSurface {
    double mu;
    double bounce;
    double softErp;
    double softCfm;
};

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
    std::unique_ptr<InstancedCollisionBoxODE> createInstancedCollisionBox(
        const glm::dvec3& size, const glm::vec3* positions, const glm::quat* rotations, const glm::vec3* scales,
        uint32_t count, uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface, uint32_t spaceIndex,
        bool enable) override;
    std::unique_ptr<InstancedCollisionCapsuleODE> createInstancedCollisionCapsule(
        double radius, double length, const glm::vec3* positions, const glm::quat* rotations,
        const glm::vec3* scales, uint32_t count, uint32_t categoryBits, uint32_t collideBits,
        const SurfaceDef* surface, uint32_t spaceIndex, bool enable) override;
    std::unique_ptr<InstancedCollisionMeshODE> createInstancedCollisionMesh(
        const glm::dvec3* vertices, int32_t vertexCount, const int32_t* indices, int32_t indexCount,
        const glm::vec3* positions, const glm::quat* rotations, const glm::vec3* scales, uint32_t count,
        uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface, uint32_t spaceIndex,
        const glm::vec4* vertexValues, uint32_t vertexValueCount, bool enable) override;
    std::unique_ptr<CollisionMeshODE> createCollisionMesh(const std::shared_ptr<ICollisionMeshData>& meshData,
                                                          uint32_t categoryBits, uint32_t collideBits,
                                                          const SurfaceDef* surface, uint32_t spaceIndex,
                                                          bool enable) override;
    std::unique_ptr<CollisionMeshODE> createCollisionMeshFromArrays(
        const glm::dvec3* vertices, int32_t vertexCount, const int32_t* indices, int32_t indexCount,
        const glm::vec3& scale, uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface,
        uint32_t spaceIndex, const glm::vec4* vertexValues, uint32_t vertexValueCount, bool enable) override;
    std::shared_ptr<ICollisionMeshData> createCollisionMeshData(const glm::dvec3* vertices, int32_t vertexCount,
                                                                const int32_t* indices, int32_t indexCount,
                                                                const glm::vec3& scale,
                                                                const glm::vec4* vertexValues,
                                                                uint32_t vertexValueCount) override;
    void setCollisionCallback(ICollisionCallback* callback) override;
    const PhysicsCoreStats& getStats() override;
    void setCollisionSkip(int32_t n) override;
    void forceCollision() override;
    dSpaceID getSpace(uint32_t index) override;
    dSpaceID getQuadTreeSpace(uint32_t index) override;
    RayCastResult& rayCast(RayCastResult& out, const glm::dvec3& origin, const glm::dvec3& direction, dGeomID ray,
                           int32_t markerCategory, bool twoSided) override;
    RayCastResult& rayCastWithLength(RayCastResult& out, const glm::dvec3& origin, const glm::dvec3& direction,
                                     double length, int32_t markerCategory, bool twoSided) override;
    IRayCaster* createRayCaster(double length) override;
    std::unique_ptr<HeightFieldODENew> createHeightFieldNew(std::unique_ptr<HeightfieldDataCallback> dataCallback,
                                                            std::unique_ptr<HeightfieldSurfaceCallback> surfaceCallback,
                                                            double size, int32_t samples, double thickness,
                                                            uint32_t categoryBits, uint32_t collideBits,
                                                            uint32_t spaceIndex, const glm::dvec3& position,
                                                            float scale, float offset) override;
    std::unique_ptr<HeightFieldODENew> createHeightFieldNew(const float* heights, const SurfaceDef& surface,
                                                            double size, int32_t samples, double thickness,
                                                            uint32_t categoryBits, uint32_t collideBits,
                                                            uint32_t spaceIndex, const glm::dvec3& position,
                                                            float scale, float offset) override;
    std::unique_ptr<HeightFieldODE> createHeightField(const int16_t* heights, double size, int32_t samples,
                                                      double thickness, uint32_t categoryBits, uint32_t collideBits,
                                                      const SurfaceDef& surface, uint32_t spaceIndex,
                                                      const glm::dvec3& position, float scale, float offset) override;
    void addContact(const glm::dvec3& position, const glm::dvec3& normal, double depth, IRigidBody* a,
                    IRigidBody* b) override;
    // A joint argument of the wrong kind throws DataException.
    IJoint* createDistanceJoint(IRigidBody* a, IRigidBody* b, const glm::dvec3& anchorA,
                                const glm::dvec3& anchorB) override;
    void setDistanceJointAnchors(IJoint* joint, const glm::dvec3& anchorA, const glm::dvec3& anchorB) override;
    IJoint* createHingeJoint(IRigidBody* a, IRigidBody* b, const glm::dvec3& anchor, const glm::dvec3& axis) override;
    void setHingeAnchorAxis(IJoint* joint, const glm::dvec3& anchor, const glm::dvec3& axis) override;
    IJoint* createSliderJoint(IRigidBody* a, IRigidBody* b, const glm::dvec3& axis) override;
    void setSliderAxis(IJoint* joint, const glm::dvec3& axis) override;
    IJoint* createBallJoint(IRigidBody* a, IRigidBody* b, const glm::dvec3& anchor) override;
    IJoint* createFixedJoint(IRigidBody* a, IRigidBody* b) override;
    double getHingeAngle(IJoint* hinge) override;
    double getHingeAngleRate(IJoint* hinge) override;
    // A joint from a complete contact record in the current contact group, attached to b1, b2.
    void addContactJoint(const dContact& contact, dBodyID b1, dBodyID b2);

    // Sets ERP when erp > 0 and CFM when cfm > 0, leaving the other alone.
    void setWorldErpCfm(float erp, float cfm);

    // Every hit instead of the closest, in the order found; the second form casts the core's
    // ray with the given length (m).
    void rayCastAll(std::vector<RayCastResult>& out, const glm::dvec3& origin, const glm::dvec3& direction,
                    dGeomID ray, int32_t markerCategory, bool twoSided);
    void rayCastAll(std::vector<RayCastResult>& out, const glm::dvec3& origin, const glm::dvec3& direction,
                    double length, int32_t markerCategory, bool twoSided);

    dWorldID getWorld() const { return world; }
    // Number of collision passes run so far (a pass with collide false counts too).
    int32_t getCollisionPassCount() const { return collisionPassCount; }

protected:
    // For a core with other contact rules; creationMessage is its construction log line.
    explicit PhysicsCore(const char* creationMessage);

    // Mode flags, zeroed extras and the given set.
    static void applySurface(dContact& contact, const ContactSurface& set);

    // Turns the n > 0 contacts of a pair that passed the category test into contact joints
    // (in the current contact group) and notifications.
    virtual void handlePair(dGeomID o1, dGeomID o2, const dContactGeom* contacts, int n);
    // Surface of the contacts added with addContact.
    virtual const ContactSurface& addedContactSurface() const;

    // A box against a triangle mesh or height field, one of them ground or wall.
    static bool isBoxOnGroundPair(dGeomID o1, dGeomID o2);
    // Gives a box-on-ground contact its surface; false when its normal is too far off the up
    // axis of b1 (or b2 when b1 is null) to keep.
    static bool applyBoxOnGround(dContact& contact, dBodyID b1, dBodyID b2);
    void notifyOverlap(dGeomID o1, dGeomID o2) const;
    void notifyContact(const dContactGeom& contact, dGeomID o1, dGeomID o2, bool boxOnGround) const;

private:
    // Contact generation between the body space and the static space. collide false renews
    // only the contacts against static geometry.
    void runCollisionPass(bool collide);
    static void nearCallback(void* data, dGeomID o1, dGeomID o2);
    void collidePair(dGeomID o1, dGeomID o2);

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
    // The seed of ODE's random stream for this core's next step; where ODE's own stream starts.
    unsigned long solverSeed = 0;
    int32_t collisionPassCount = 0;
    // ODE locks a space while it collides it: collide-bit changes of the pass wait for its end.
    std::vector<std::pair<dGeomID, uint32_t>> deferredCollideBits;
};

}  // namespace qv
