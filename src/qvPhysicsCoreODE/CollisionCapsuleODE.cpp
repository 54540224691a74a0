#include "qvPhysicsCoreODE/CollisionCapsuleODE.h"

#include <algorithm>
#include <cmath>

namespace qv {

glm::quat CollisionCapsuleODE::fixedTurn() {
    return glm::quat(std::cos(0.7853982f), std::sin(0.7853982f), 0.0f, 0.0f);
}

CollisionCapsuleODE::CollisionCapsuleODE(IPhysicsCore* core, double radius, double length, const glm::vec3& scale,
                                         uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface,
                                         uint32_t spaceIndex, bool enable)
    : BaseCollisionOjectODE(core, surface, spaceIndex) {
    const double scaledRadius = radius * std::max(std::abs(scale.x), std::abs(scale.z));
    const double scaledLength = length * std::abs(scale.y);
    finishConstruction(dCreateCapsule(nullptr, scaledRadius, scaledLength), categoryBits, collideBits, enable);
    BaseCollisionOjectODE::setRotation(fixedTurn());  // a new capsule stands upright
}

CollisionCapsuleODE::~CollisionCapsuleODE() { destroyGeom(); }

void CollisionCapsuleODE::setRotation(const glm::quat& rotation) {
    BaseCollisionOjectODE::setRotation(rotation * fixedTurn());
}

glm::quat CollisionCapsuleODE::getRotation() {
    const glm::quat turn = fixedTurn();
    const glm::quat inverseTurn = glm::conjugate(turn) / glm::dot(turn, turn);
    return BaseCollisionOjectODE::getRotation() * inverseTurn;
}

}  // namespace qv
