#pragma once
// The rigid-body and collision back end as the physics world sees it. Callers hold bodies,
// colliders and raw ODE space handles, never ODE bodies.
//
// Debian's ODE has no thread-safe collision: every change to a collision space (and every
// ray cast) takes collisionLock(). Never hold it across a job wait.

#include "qvPhysicsCoreODE/CollisionMutex.h"
#include "qvPhysicsCoreODE/PhysicsCoreStats.h"
#include "qvPhysicsCoreODE/RayCastResult.h"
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
class InstancedCollisionBoxODE;
class InstancedCollisionCapsuleODE;
class InstancedCollisionMeshODE;
class CollisionMeshODE;
class ICollisionMeshData;
class ResourceManager;
class HeightFieldODE;
class HeightFieldODENew;
class HeightfieldDataCallback;
class HeightfieldSurfaceCallback;
class IRayCaster;
class IJoint;

class IPhysicsCore {
public:
    using CollisionLock = std::unique_lock<CollisionMutex>;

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
    // Sets of fixed copies of one shape; positions and rotations hold count entries, scales
    // may be null (all (1, 1, 1)).
    virtual std::unique_ptr<InstancedCollisionBoxODE> createInstancedCollisionBox(
        const glm::dvec3& size, const glm::vec3* positions, const glm::quat* rotations, const glm::vec3* scales,
        uint32_t count, uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface, uint32_t spaceIndex,
        bool enable) = 0;
    virtual std::unique_ptr<InstancedCollisionCapsuleODE> createInstancedCollisionCapsule(
        double radius, double length, const glm::vec3* positions, const glm::quat* rotations,
        const glm::vec3* scales, uint32_t count, uint32_t categoryBits, uint32_t collideBits,
        const SurfaceDef* surface, uint32_t spaceIndex, bool enable) = 0;
    // Copies of one triangle mesh; vertexValues may be null when vertexValueCount is 0. Malformed
    // arrays throw DataException.
    virtual std::unique_ptr<InstancedCollisionMeshODE> createInstancedCollisionMesh(
        const glm::dvec3* vertices, int32_t vertexCount, const int32_t* indices, int32_t indexCount,
        const glm::vec3* positions, const glm::quat* rotations, const glm::vec3* scales, uint32_t count,
        uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface, uint32_t spaceIndex,
        const glm::vec4* vertexValues, uint32_t vertexValueCount, bool enable) = 0;
    // A triangle mesh on shared data; the collider keeps the data alive.
    virtual std::unique_ptr<CollisionMeshODE> createCollisionMesh(const std::shared_ptr<ICollisionMeshData>& meshData,
                                                                  uint32_t categoryBits, uint32_t collideBits,
                                                                  const SurfaceDef* surface, uint32_t spaceIndex,
                                                                  bool enable) = 0;
    // A triangle mesh with data of its own; vertexValues may be null when vertexValueCount is 0.
    virtual std::unique_ptr<CollisionMeshODE> createCollisionMeshFromArrays(
        const glm::dvec3* vertices, int32_t vertexCount, const int32_t* indices, int32_t indexCount,
        const glm::vec3& scale, uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface,
        uint32_t spaceIndex, const glm::vec4* vertexValues, uint32_t vertexValueCount, bool enable) = 0;
    // Touches no world or space: safe on any thread that called initThread.
    virtual std::shared_ptr<ICollisionMeshData> createCollisionMeshData(const glm::dvec3* vertices,
                                                                        int32_t vertexCount, const int32_t* indices,
                                                                        int32_t indexCount, const glm::vec3& scale,
                                                                        const glm::vec4* vertexValues,
                                                                        uint32_t vertexValueCount) = 0;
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
    // A contact joint that acts in the next step only; either body may be null (then the other
    // is held against the static world). Both must be bodies of this core.
    virtual void addContact(const glm::dvec3& position, const glm::dvec3& normal, double depth, IRigidBody* a,
                            IRigidBody* b) = 0;
    // Ray casts against the static geometry (never geometry on bodies); the closest hit wins.
    // A geom of markerCategory is passed through and only sets markerHit. twoSided hits back
    // faces in this cast only. A non-finite direction gives the empty result; a zero one casts
    // along x.
    virtual RayCastResult& rayCast(RayCastResult& out, const glm::dvec3& origin, const glm::dvec3& direction,
                                   dGeomID ray, int32_t markerCategory, bool twoSided) = 0;
    // Casts the core's own ray with the given length (m).
    virtual RayCastResult& rayCastWithLength(RayCastResult& out, const glm::dvec3& origin,
                                             const glm::dvec3& direction, double length, int32_t markerCategory,
                                             bool twoSided) = 0;
    // A reusable ray of the given length (m); give it back with release().
    virtual IRayCaster* createRayCaster(double length) = 0;
    // Height fields centred on position, size m wide along x and z, samples per axis.
    virtual std::unique_ptr<HeightFieldODENew> createHeightFieldNew(
        std::unique_ptr<HeightfieldDataCallback> dataCallback,
        std::unique_ptr<HeightfieldSurfaceCallback> surfaceCallback, double size, int32_t samples, double thickness,
        uint32_t categoryBits, uint32_t collideBits, uint32_t spaceIndex, const glm::dvec3& position, float scale,
        float offset) = 0;
    virtual std::unique_ptr<HeightFieldODENew> createHeightFieldNew(const float* heights, const SurfaceDef& surface,
                                                                    double size, int32_t samples, double thickness,
                                                                    uint32_t categoryBits, uint32_t collideBits,
                                                                    uint32_t spaceIndex, const glm::dvec3& position,
                                                                    float scale, float offset) = 0;
    // heights stay the caller's and must outlive the field.
    virtual std::unique_ptr<HeightFieldODE> createHeightField(const int16_t* heights, double size, int32_t samples,
                                                              double thickness, uint32_t categoryBits,
                                                              uint32_t collideBits, const SurfaceDef& surface,
                                                              uint32_t spaceIndex, const glm::dvec3& position,
                                                              float scale, float offset) = 0;
    // Joints between two bodies of this core (neither may be null); points and axes in world
    // coordinates unless named otherwise. Give a joint back with its release() before the core.
    // Holds the present distance between anchorA on a and anchorB on b.
    virtual IJoint* createDistanceJoint(IRigidBody* a, IRigidBody* b, const glm::dvec3& anchorA,
                                        const glm::dvec3& anchorB) = 0;
    // Anchors in the frames of the two bodies; the joint keeps its rest length.
    virtual void setDistanceJointAnchors(IJoint* joint, const glm::dvec3& anchorA, const glm::dvec3& anchorB) = 0;
    virtual IJoint* createHingeJoint(IRigidBody* a, IRigidBody* b, const glm::dvec3& anchor,
                                     const glm::dvec3& axis) = 0;
    // anchor in the first body's frame, axis in the world frame.
    virtual void setHingeAnchorAxis(IJoint* joint, const glm::dvec3& anchor, const glm::dvec3& axis) = 0;
    // The axis is normalised here; it must have a length.
    virtual IJoint* createSliderJoint(IRigidBody* a, IRigidBody* b, const glm::dvec3& axis) = 0;
    // The axis is set as given.
    virtual void setSliderAxis(IJoint* joint, const glm::dvec3& axis) = 0;
    virtual IJoint* createBallJoint(IRigidBody* a, IRigidBody* b, const glm::dvec3& anchor) = 0;
    // Keeps the bodies' present relative pose.
    virtual IJoint* createFixedJoint(IRigidBody* a, IRigidBody* b) = 0;
    virtual double getHingeAngle(IJoint* hinge) = 0;      // rad
    virtual double getHingeAngleRate(IJoint* hinge) = 0;  // rad/s
    virtual ~IPhysicsCore() = default;

    // Serialises collision-space changes and ray casts across threads; recursive, so a
    // holder may call the space operations above. One lock for every core: ODE's trimesh
    // colliders keep process-wide scratch state, so two worlds colliding at once corrupt it.
    CollisionLock collisionLock() { return CollisionLock(collisionMutex); }

protected:
    IPhysicsCore() { movedBodies.reserve(500); }

    std::vector<IRigidBody*> movedBodies;
    static CollisionMutex collisionMutex;

    friend class RigidBodyODE;
};

// The factory: the experimental core when use_experimental_ode is set, else PhysicsCore.
// Neither argument is used. Destroy the result with release().
IPhysicsCore* createPhysicsCore(bool moreThanFourProcessors, ResourceManager* resourceManager);

}  // namespace qv
