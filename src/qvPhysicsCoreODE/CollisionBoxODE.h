#pragma once
// A box collider of the static world.

#include "qvPhysicsCoreODE/BaseCollisionOjectODE.h"

namespace qv {

class CollisionBoxODE : public BaseCollisionOjectODE {
public:
    // size: full side lengths in m, each multiplied by its scale component.
    CollisionBoxODE(IPhysicsCore* core, const glm::dvec3& size, const glm::vec3& scale, uint32_t categoryBits,
                    uint32_t collideBits, const SurfaceDef* surface, uint32_t spaceIndex, bool enable);
    ~CollisionBoxODE() override;
};

}  // namespace qv
