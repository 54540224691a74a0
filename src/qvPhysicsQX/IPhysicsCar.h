#pragma once
// What the physics world needs of a car: its per-step phases and its queue of contacts
// computed outside the collision pass. The world owns its cars and calls them in creation
// order on the physics thread, except step(), which may run as a job beside other cars.

#include "qvPhysicsCoreODE/ICollisionCallback.h"

#include <glm/glm.hpp>

#include <vector>

namespace qv {

// A contact the car found itself (tyre or body against the ground); the world hands it
// to the back end once, for one step.
struct QueuedContact {
    glm::dvec3 position{0.0};  // world, m
    glm::dvec3 normal{0.0};    // world, unit, from the second body toward the first
    double depth = 0.0;        // m
    IRigidBody* bodyA = nullptr;
    IRigidBody* bodyB = nullptr;
};

class IPhysicsCar {
public:
    virtual ~IPhysicsCar() = default;

    // First pre-step phase, before any car has moved.
    virtual void preStepBegin() = 0;
    // Second pre-step phase; dt in s.
    virtual void preStep(float dt) = 0;
    // The car's own simulation for one step; dt in s. May run on a worker thread in
    // parallel with other cars: it must write only the car's own state and body.
    virtual void step(double dt) = 0;
    virtual void postStep(float dt) = 0;

    // A contact or overlap of the collision pass that involves the car's body, which the
    // world has put first; on the physics thread.
    virtual void onCollision(const CollisionContactInfo& info) = 0;
    virtual void onOverlap(const OverlapInfo& info) = 0;

    // Contacts queued during the last step; the world empties it after the hand-over.
    virtual std::vector<QueuedContact>& queuedContacts() = 0;
    virtual IRigidBody* getBody() = 0;
};

}  // namespace qv
