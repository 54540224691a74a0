#include "qvPhysicsCoreODE/InstancedCollisionBoxODE.h"
#include "qvPhysicsCoreODE/InstancedCollisionCapsuleODE.h"
#include "qvPhysicsCoreODE/InstancedCollisionMeshODE.h"
#include "qvPhysicsCoreODE/PhysicsCore.h"

namespace qv {

std::unique_ptr<InstancedCollisionBoxODE> PhysicsCore::createInstancedCollisionBox(
    const glm::dvec3& size, const glm::vec3* positions, const glm::quat* rotations, const glm::vec3* scales,
    uint32_t count, uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface, uint32_t spaceIndex,
    bool enable) {
    return std::make_unique<InstancedCollisionBoxODE>(this, size, positions, rotations, scales, count, categoryBits,
                                                      collideBits, surface, spaceIndex, enable);
}

std::unique_ptr<InstancedCollisionCapsuleODE> PhysicsCore::createInstancedCollisionCapsule(
    double radius, double length, const glm::vec3* positions, const glm::quat* rotations, const glm::vec3* scales,
    uint32_t count, uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface, uint32_t spaceIndex,
    bool enable) {
    return std::make_unique<InstancedCollisionCapsuleODE>(this, radius, length, positions, rotations, scales, count,
                                                          categoryBits, collideBits, surface, spaceIndex, enable);
}

std::unique_ptr<InstancedCollisionMeshODE> PhysicsCore::createInstancedCollisionMesh(
    const glm::dvec3* vertices, int32_t vertexCount, const int32_t* indices, int32_t indexCount,
    const glm::vec3* positions, const glm::quat* rotations, const glm::vec3* scales, uint32_t count,
    uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface, uint32_t spaceIndex,
    const glm::vec4* vertexValues, uint32_t vertexValueCount, bool enable) {
    return std::make_unique<InstancedCollisionMeshODE>(this, vertices, vertexCount, indices, indexCount, positions,
                                                       rotations, scales, count, categoryBits, collideBits, surface,
                                                       spaceIndex, vertexValues, vertexValueCount, enable);
}

}  // namespace qv
