#pragma once
// What the physics world needs of a car: its per-step phases and its queue of contacts
// computed outside the collision pass, its identity and collision listeners, its AI
// behaviour, its state record and its marks on the dynamic track. The world owns its cars
// and calls them in creation order on the physics thread, except step(), which may run as a
// job beside other cars.

#include "qvCommon/Guid.h"
#include "qvPhysicsCoreODE/ICollisionCallback.h"
#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsQX/CarEvents.h"
#include "qvPhysicsQX/CarPhysicsState.h"
#include "qvPhysicsQX/DynamicTrackMarks.h"
#include "qvPhysicsQX/ai/CarAwarenessData.h"

#include "CarBehaviour.pb.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <random>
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

// What the AI behaviour of the game asks of one car; the car keeps the last one it got.
struct CarBehaviourState {
    Guid carId;
    CarStance stance = CarStance_ErrorNoStance;
    CarLocation location;
    CarLocationTarget target;
    std::vector<EngagementPair> engagements;
};
// One entry of the list the world applies after a step.
using CarBehaviourEntry = CarBehaviourState;

class IPhysicsCar {
public:
    static constexpr int kWheels = 4;  // 0 front left, 1 front right, 2 rear left, 3 rear right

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

    // The car's collision listeners: it calls every one for each collision event it raises.
    // A car that is also a motion car returns the same list from both interfaces.
    virtual CarEventHandlers<OnCollisionEvent>& getCollisionHandlers() { return collisionHandlers; }

    // Writes the car's record of this step. The default gives the id and the body's motion.
    virtual void fillState(CarPhysicsState& state) {
        state = CarPhysicsState{};
        state.carId = carId;
        IRigidBody* body = getBody();
        if (body == nullptr) return;
        state.worldMatrix = Matrix44(body->getTransform());
        state.position = Vector3(body->getPosition());
        state.velocity = Vector3(body->getLinearVelocity());
        state.angularVelocity = Vector3(body->getAngularVelocity());
        state.valid = true;
    }

    Guid carId;
    // Shared with the prediction manager and the world's map; null for a car the AI ignores.
    std::shared_ptr<CarAwarenessData> awareness = std::make_shared<CarAwarenessData>();
    // Written by the world after every step.
    CarBehaviourState behaviour;

    // Marks on the dynamic track, written during the car's own step.
    std::array<DynamicTrackContactTrace, kWheels> wheelTraces{};
    std::array<float, kWheels> wheelSpeed{};  // m/s, angular speed times rolling radius
    std::array<float, kWheels> wheelSlip{};   // normalised slip, signed
    // Deposits the world moves into the dynamic track after the car phase.
    std::vector<DynamicTrackDeposit> pendingDeposits;
    // The car's own stream for the scatter of its wheel contacts, so the cars' draws do not
    // depend on which job runs first. Seeded by the world when the car is added.
    std::mt19937 scatterRandom{5489u};
    std::normal_distribution<float> scatter{0.0f, 0.7f};  // m

protected:
    CarEventHandlers<OnCollisionEvent> collisionHandlers;
};

}  // namespace qv
