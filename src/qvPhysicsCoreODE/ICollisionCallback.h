#pragma once
// What the collision pass tells its listener (the physics world): one call per contact point
// that became (or would have become) a joint, one per overlap of a pass-through geom.
// Called on the physics thread from inside the pass: a listener must not change the spaces.

#include <glm/glm.hpp>

namespace qv {

class ICollisionObject;
class IRigidBody;

struct CollisionContactInfo {
    glm::dvec3 position{0.0};  // world, m
    glm::dvec3 normal{0.0};    // as ODE reports it for (objectA, objectB)
    double depth = 0.0;        // penetration, m
    ICollisionObject* objectA = nullptr;
    ICollisionObject* objectB = nullptr;
    IRigidBody* bodyA = nullptr;  // null for static geometry
    IRigidBody* bodyB = nullptr;
    bool flag = false;
    bool boxOnGround = false;
};

struct OverlapInfo {
    ICollisionObject* objectA = nullptr;
    ICollisionObject* objectB = nullptr;
    IRigidBody* bodyA = nullptr;
    IRigidBody* bodyB = nullptr;
};

class ICollisionCallback {
public:
    virtual ~ICollisionCallback() = default;
    virtual void onCollision(const CollisionContactInfo& info) = 0;
    virtual void onOverlap(const OverlapInfo& info) = 0;
};

}  // namespace qv
