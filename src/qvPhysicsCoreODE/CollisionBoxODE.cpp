#include "qvPhysicsCoreODE/CollisionBoxODE.h"

namespace qv {

CollisionBoxODE::CollisionBoxODE(IPhysicsCore* core, const glm::dvec3& size, const glm::vec3& scale,
                                 uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface,
                                 uint32_t spaceIndex, bool enable)
    : BaseCollisionOjectODE(core, surface, spaceIndex) {
    const glm::dvec3 sides = size * glm::dvec3(scale);
    finishConstruction(dCreateBox(nullptr, sides.x, sides.y, sides.z), categoryBits, collideBits, enable);
}

CollisionBoxODE::~CollisionBoxODE() { destroyGeom(); }

}  // namespace qv
