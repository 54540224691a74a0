#pragma once
// A rigid body over one ODE body, with the boxes, capsules and triangle meshes it carries.

#include "qvPhysicsCoreODE/ICollisionObject.h"
#include "qvPhysicsCoreODE/IRigidBody.h"

#include <vector>

namespace qv {

class IPhysicsCore;
class RigidBodyODE;

// The collider object of a body's triangle mesh, so contacts can name it.
class RBCollisionMesh : public ICollisionObject {
public:
    RBCollisionMesh(uint32_t categoryBits, uint32_t collideBits, RigidBodyODE* owner)
        : categoryBits(categoryBits), collideBits(collideBits), owner(owner) {}

    const SurfaceDef* getSurface(const glm::dvec3&) override { return nullptr; }
    // The values given at attachment; later changes of the geom's bits are not seen here.
    uint32_t getCategoryBits() override { return categoryBits; }
    uint32_t getCollideBits() override { return collideBits; }
    void enable() override {}
    void disable() override {}
    void setPosition(const glm::dvec3&) override {}
    void setRotation(const glm::quat&) override {}
    glm::dvec3 getPosition() override { return glm::dvec3(0.0); }
    glm::quat getRotation() override { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
    virtual void* getReserved() { return reserved; }

    RigidBodyODE* getOwner() const { return owner; }

private:
    uint32_t categoryBits;
    uint32_t collideBits;
    RigidBodyODE* owner;  // not owned
    void* reserved = nullptr;
};

// Target of the proportional-derivative drive of remote cars.
struct BodyTargetState {
    glm::dvec3 position{0.0};         // world, m
    glm::dquat orientation{1.0, 0.0, 0.0, 0.0};
    glm::dvec3 velocity{0.0};         // world, m/s
    glm::dvec3 angularVelocity{0.0};  // world, rad/s
};

class RigidBodyODE : public IRigidBody {
public:
    RigidBodyODE(IPhysicsCore* core, dWorldID world);
    ~RigidBodyODE() override;
    RigidBodyODE(const RigidBodyODE&) = delete;
    RigidBodyODE& operator=(const RigidBodyODE&) = delete;

    bool isEnabled() override;
    void setEnabled(bool enabled) override;
    void setKinematic(bool kinematic) override;
    void setAutoDisable(bool autoDisable) override;
    bool setMovedNotification(bool notify) override;
    double getMass() override;
    void setUserData(void* data) override;
    void* getUserData() override;
    void release() override;
    void setMassBox(double mass, double lx, double ly, double lz) override;
    void setMassCapsule(double mass, double radius, double length) override;
    glm::dvec3 getInertia() override;
    Matrix44d getTransform() override;
    glm::dvec3 localToWorld(const glm::dvec3& point) override;
    glm::dvec3 worldToLocal(const glm::dvec3& point) override;
    glm::dvec3 vectorToWorld(const glm::dvec3& vector) override;
    glm::dvec3 vectorToLocal(const glm::dvec3& vector) override;
    void resetMotion() override;
    glm::dvec3 getLinearVelocity() override;
    void setLinearVelocity(const glm::dvec3& velocity) override;
    void setAngularVelocity(const glm::dvec3& velocity) override;
    void setPosition(const glm::dvec3& position) override;
    void setRotation(const Matrix44d& rotation) override;
    void setOrientation(const glm::quat& orientation) override;
    glm::dvec3 getPosition() override;
    glm::dvec3 getAngularVelocity() override;
    glm::dvec3 getLocalAngularVelocity() override;
    glm::dvec3 getLocalLinearVelocity() override;
    glm::quat getOrientation() override;
    void resetCollisionMeshes() override;
    void setPrimitiveCollideBits(uint32_t bits) override;
    dGeomID addCollisionBox(const glm::vec3& position, const glm::vec3& size, float angle, uint32_t categoryBits,
                            uint32_t collideBits, uint32_t spaceIndex, bool addToSpace) override;
    dGeomID addCollisionCapsule(const glm::vec3& position, const glm::quat& orientation, double radius, double length,
                                uint32_t categoryBits, uint32_t collideBits, uint32_t spaceIndex,
                                bool addToSpace) override;
    void addLocalForce(const glm::dvec3& force) override;
    void addLocalTorque(const glm::dvec3& torque) override;
    void addLocalForceAtPosition(const glm::dvec3& force, const glm::dvec3& worldPoint) override;
    void addLocalForceAtLocalPosition(const glm::dvec3& force, const glm::dvec3& localPoint) override;
    void addForceAtLocalPosition(const glm::dvec3& force, const glm::dvec3& localPoint) override;
    glm::dvec3 getLocalPointVelocity(const glm::dvec3& localPoint) override;
    glm::dvec3 getPointVelocity(const glm::dvec3& worldPoint) override;
    void addForceAtPosition(const glm::dvec3& force, const glm::dvec3& worldPoint) override;
    void addTorque(const glm::dvec3& torque) override;
    void addCollisionMesh(const glm::dvec3* vertices, int32_t vertexCount, const int32_t* indices, int32_t indexCount,
                          const Matrix44& transform, uint32_t categoryBits, uint32_t collideBits,
                          uint32_t spaceIndex, bool addToSpace) override;
    uint32_t setCollisionMeshCategoryBits(uint32_t index, uint32_t bits) override;
    uint32_t setCollisionMeshCollideBits(uint32_t index, uint32_t bits) override;
    uint32_t getCollisionMeshCategoryBits(uint32_t index) override;
    uint32_t getCollisionMeshCollideBits(uint32_t index) override;
    uint32_t getCollisionMeshCount() override;
    void setDamping(float linear, float angular) override;
    void addCollidersToSpaces() override;
    void removeCollidersFromSpaces() override;

    // Pulls the body towards a target pose and velocity and carries its weight. Gains are
    // per unit mass; force (N) and torque (N m) are capped at maxForce and maxTorque.
    void driveTowards(const BodyTargetState& target, double kpPosition, double kdPosition, double kpRotation,
                      double kdRotation, double maxForce, double maxTorque);

    dBodyID getBody() const { return body; }

private:
    struct AttachedPrimitive {
        dGeomID geom = nullptr;
        uint32_t spaceIndex = 0;
        bool inSpace = false;
    };

    // ODE's triangle data points into vertices and indices: the record is moved, never copied.
    struct AttachedMesh {
        dGeomID geom = nullptr;
        uint32_t spaceIndex = 0;
        bool inSpace = false;
        Matrix44 transform{1.0f};
        std::vector<glm::vec3> vertices;
        std::vector<glm::vec3> sourceVertices;
        std::vector<int32_t> indices;
        dTriMeshDataID trimeshData = nullptr;
    };

    static void onBodyMoved(dBodyID body);
    // Adds to the body space when asked, binds to the body and places at a local position.
    dGeomID attachPrimitive(dGeomID geom, const glm::vec3& position, uint32_t spaceIndex, bool addToSpace);

    dBodyID body = nullptr;
    std::vector<AttachedMesh> meshes;
    std::vector<AttachedPrimitive> primitives;
    IPhysicsCore* core;  // not owned
    void* userData = nullptr;
};

}  // namespace qv
