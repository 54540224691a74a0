#include "qvPhysicsCoreODE/InstancedCollisionBoxODE.h"
#include "qvPhysicsCoreODE/InstancedCollisionCapsuleODE.h"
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

}  // namespace qv
