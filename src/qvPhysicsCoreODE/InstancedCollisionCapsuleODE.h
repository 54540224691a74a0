#pragma once
// Many placed copies of one capsule standing along its y axis; every copy carries the same
// fixed quarter turn as a single capsule collider on top of its own rotation.

#include "qvPhysicsCoreODE/BaseInstancedCollisionOjectODE.h"

namespace qv {

class InstancedCollisionCapsuleODE : public BaseInstancedCollisionOjectODE {
public:
    // radius and straight length in m; a copy's radius scales with the larger of |scale.x|
    // and |scale.z|, its length with |scale.y|. scales may be null (all (1, 1, 1)).
    InstancedCollisionCapsuleODE(IPhysicsCore* core, double radius, double length, const glm::vec3* positions,
                                 const glm::quat* rotations, const glm::vec3* scales, uint32_t count,
                                 uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface,
                                 uint32_t spaceIndex, bool enable);
    ~InstancedCollisionCapsuleODE() override;

    // Half the scaled length plus the scaled radius.
    static double boundingRadius(double radius, double length, const glm::vec3& scale);
};

}  // namespace qv
