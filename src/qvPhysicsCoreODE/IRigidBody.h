#pragma once
// Everything that moves in the physics world: pose, velocities, forces and the colliders the
// body carries. Metres, seconds, kilograms, radians; "world" is the core's frame (y up),
// "local" is the body's frame. Made by IPhysicsCore::createRigidBody, given back with release.

#include "qvCommon/MathTypes.h"

#include <ode/ode.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace qv {

class IRigidBody {
public:
    virtual bool isEnabled() = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Kinematic: infinite mass, moved only by its velocities; dynamic again restores the mass.
    virtual void setKinematic(bool kinematic) = 0;
    virtual void setAutoDisable(bool autoDisable) = 0;
    // Whether the core lists the body among the moved bodies of a step; returns the argument.
    virtual bool setMovedNotification(bool notify) = 0;
    virtual void reservedOperation0() {}
    virtual double getMass() = 0;  // kg
    virtual void setUserData(void* data) = 0;
    virtual void* getUserData() = 0;
    virtual void release() = 0;
    // Mass in kg spread over a box of full edge lengths lx, ly, lz (m).
    virtual void setMassBox(double mass, double lx, double ly, double lz) = 0;
    // Mass in kg over a capsule along local y: radius and straight length in m.
    virtual void setMassCapsule(double mass, double radius, double length) = 0;
    virtual glm::dvec3 getInertia() = 0;  // diagonal of the inertia tensor in the body frame, kg m^2
    // Axes X, Y, Z then the position, as in every Matrix44d of the project.
    virtual Matrix44d getTransform() = 0;
    virtual glm::dvec3 localToWorld(const glm::dvec3& point) = 0;
    virtual glm::dvec3 worldToLocal(const glm::dvec3& point) = 0;
    virtual glm::dvec3 vectorToWorld(const glm::dvec3& vector) = 0;
    virtual glm::dvec3 vectorToLocal(const glm::dvec3& vector) = 0;
    // Zero velocities and zero accumulated force and torque.
    virtual void resetMotion() = 0;
    virtual glm::dvec3 getLinearVelocity() = 0;                    // world, m/s
    virtual void setLinearVelocity(const glm::dvec3& velocity) = 0;  // world, m/s
    virtual void setAngularVelocity(const glm::dvec3& velocity) = 0;  // world, rad/s
    virtual void setPosition(const glm::dvec3& position) = 0;       // world, m
    virtual void setRotation(const Matrix44d& rotation) = 0;        // upper 3x3 used
    virtual void setOrientation(const glm::quat& orientation) = 0;
    virtual glm::dvec3 getPosition() = 0;
    virtual glm::dvec3 getAngularVelocity() = 0;       // world, rad/s
    virtual glm::dvec3 getLocalAngularVelocity() = 0;  // local, rad/s
    virtual glm::dvec3 getLocalLinearVelocity() = 0;   // local, m/s
    virtual glm::quat getOrientation() = 0;
    virtual void reservedOperation1() {}
    // Puts every attached mesh back to the vertices it was given.
    virtual void resetCollisionMeshes() = 0;
    virtual void setPrimitiveCollideBits(uint32_t bits) = 0;
    // A box of full edge lengths size at a local position, turned by angle (radians) about
    // the body's x axis. The returned geom identifies the box; the body owns it.
    virtual dGeomID addCollisionBox(const glm::vec3& position, const glm::vec3& size, float angle,
                                    uint32_t categoryBits, uint32_t collideBits, uint32_t spaceIndex,
                                    bool addToSpace) = 0;
    // A capsule along the y axis of a local orientation.
    virtual dGeomID addCollisionCapsule(const glm::vec3& position, const glm::quat& orientation, double radius,
                                        double length, uint32_t categoryBits, uint32_t collideBits, uint32_t spaceIndex,
                                        bool addToSpace) = 0;
    virtual void addLocalForce(const glm::dvec3& force) = 0;                       // local, N
    virtual void addLocalTorque(const glm::dvec3& torque) = 0;                     // local, N m
    virtual void addLocalForceAtPosition(const glm::dvec3& force, const glm::dvec3& worldPoint) = 0;
    virtual void addLocalForceAtLocalPosition(const glm::dvec3& force, const glm::dvec3& localPoint) = 0;
    virtual void addForceAtLocalPosition(const glm::dvec3& force, const glm::dvec3& localPoint) = 0;  // world force
    virtual glm::dvec3 getLocalPointVelocity(const glm::dvec3& localPoint) = 0;  // world velocity
    virtual glm::dvec3 getPointVelocity(const glm::dvec3& worldPoint) = 0;       // world velocity
    virtual void addForceAtPosition(const glm::dvec3& force, const glm::dvec3& worldPoint) = 0;
    virtual void addTorque(const glm::dvec3& torque) = 0;  // world, N m
    // A triangle mesh placed in the body frame by transform; index count is three per triangle.
    virtual void addCollisionMesh(const glm::dvec3* vertices, int32_t vertexCount, const int32_t* indices,
                                  int32_t indexCount, const Matrix44& transform, uint32_t categoryBits,
                                  uint32_t collideBits, uint32_t spaceIndex, bool addToSpace) = 0;
    // The setters require index < getCollisionMeshCount(); the getters answer 0 beyond it.
    virtual uint32_t setCollisionMeshCategoryBits(uint32_t index, uint32_t bits) = 0;
    virtual uint32_t setCollisionMeshCollideBits(uint32_t index, uint32_t bits) = 0;
    virtual uint32_t getCollisionMeshCategoryBits(uint32_t index) = 0;
    virtual uint32_t getCollisionMeshCollideBits(uint32_t index) = 0;
    virtual uint32_t getCollisionMeshCount() = 0;
    virtual void setDamping(float linear, float angular) = 0;
    virtual void addCollidersToSpaces() = 0;
    virtual void removeCollidersFromSpaces() = 0;
    virtual ~IRigidBody() = default;

    float collisionMarker = 0.0f;  // 1 when a contact joined two bodies; written by the world only
};

}  // namespace qv
