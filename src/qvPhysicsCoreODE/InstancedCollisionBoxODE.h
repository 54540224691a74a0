#pragma once
// Many placed copies of one box, each with its own position, rotation and scale.

#include "qvPhysicsCoreODE/BaseInstancedCollisionOjectODE.h"

namespace qv {

class InstancedCollisionBoxODE : public BaseInstancedCollisionOjectODE {
public:
    // size: full side lengths in m, each multiplied by the copy's scale component; scales may
    // be null (all (1, 1, 1)). positions and rotations hold count entries.
    InstancedCollisionBoxODE(IPhysicsCore* core, const glm::dvec3& size, const glm::vec3* positions,
                             const glm::quat* rotations, const glm::vec3* scales, uint32_t count,
                             uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface,
                             uint32_t spaceIndex, bool enable);
    ~InstancedCollisionBoxODE() override;

    // Half the diagonal of the scaled box.
    static double boundingRadius(const glm::dvec3& size, const glm::vec3& scale);
};

}  // namespace qv
