#include "qvPhysicsCoreODE/InstancedCollisionBoxODE.h"

#include <glm/geometric.hpp>

namespace qv {

InstancedCollisionBoxODE::InstancedCollisionBoxODE(IPhysicsCore* core, const glm::dvec3& size,
                                                   const glm::vec3* positions, const glm::quat* rotations,
                                                   const glm::vec3* scales, uint32_t count, uint32_t categoryBits,
                                                   uint32_t collideBits, const SurfaceDef* surface,
                                                   uint32_t spaceIndex, bool enable)
    : BaseInstancedCollisionOjectODE(core, surface, spaceIndex) {
    buildInstances(
        {positions, rotations, scales, count}, categoryBits, collideBits, enable,
        [&](const glm::vec3& scale) { return boundingRadius(size, scale); },
        [&](const glm::vec3& scale) {
            const glm::dvec3 sides = size * glm::dvec3(scale);
            return dCreateBox(nullptr, sides.x, sides.y, sides.z);
        });
}

InstancedCollisionBoxODE::~InstancedCollisionBoxODE() { destroyInstances(); }

double InstancedCollisionBoxODE::boundingRadius(const glm::dvec3& size, const glm::vec3& scale) {
    return glm::length(size * glm::dvec3(scale)) / 2.0;
}

}  // namespace qv
