#include "qvPhysicsCoreODE/InstancedCollisionCapsuleODE.h"

#include "qvPhysicsCoreODE/CollisionCapsuleODE.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

double scaledRadius(double radius, const glm::vec3& scale) {
    return radius * std::max(std::abs(scale.x), std::abs(scale.z));
}

double scaledLength(double length, const glm::vec3& scale) { return length * std::abs(scale.y); }

}  // namespace

InstancedCollisionCapsuleODE::InstancedCollisionCapsuleODE(IPhysicsCore* core, double radius, double length,
                                                           const glm::vec3* positions, const glm::quat* rotations,
                                                           const glm::vec3* scales, uint32_t count,
                                                           uint32_t categoryBits, uint32_t collideBits,
                                                           const SurfaceDef* surface, uint32_t spaceIndex,
                                                           bool enable)
    : BaseInstancedCollisionOjectODE(core, surface, spaceIndex) {
    buildInstances(
        {positions, rotations, scales, count}, categoryBits, collideBits, enable,
        [&](const glm::vec3& scale) { return boundingRadius(radius, length, scale); },
        [&](const glm::vec3& scale) {
            return dCreateCapsule(nullptr, scaledRadius(radius, scale), scaledLength(length, scale));
        },
        CollisionCapsuleODE::fixedTurn());
}

InstancedCollisionCapsuleODE::~InstancedCollisionCapsuleODE() { destroyInstances(); }

double InstancedCollisionCapsuleODE::boundingRadius(double radius, double length, const glm::vec3& scale) {
    return scaledLength(length, scale) / 2.0 + scaledRadius(radius, scale);
}

}  // namespace qv
