#pragma once
// A capsule collider of the static world standing along its y axis. ODE builds capsules
// along local z, so the geom carries a fixed quarter turn about x that rotations set and
// read here add and take off.

#include "qvPhysicsCoreODE/BaseCollisionOjectODE.h"

namespace qv {

class CollisionCapsuleODE : public BaseCollisionOjectODE {
public:
    // radius and straight length in m; the radius scales with the larger of |scale.x| and
    // |scale.z|, the length with |scale.y|.
    CollisionCapsuleODE(IPhysicsCore* core, double radius, double length, const glm::vec3& scale,
                        uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface, uint32_t spaceIndex,
                        bool enable);
    ~CollisionCapsuleODE() override;

    void setRotation(const glm::quat& rotation) override;
    glm::quat getRotation() override;

    // The quarter turn about +x that lays ODE's z onto the collider's y.
    static glm::quat fixedTurn();
};

}  // namespace qv
