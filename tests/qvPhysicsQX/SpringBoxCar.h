#pragma once
// A stand-in car for the world's tests and benchmark: a box body held up by four damped
// springs, one per corner, each acting along its own downward ray cast against the static
// world the way a tyre finds the ground; pushed about by a small random force from the car's
// own seeded stream. Its wheels report fixed speeds and slips to the dynamic track, and a
// test can script contacts and collision events for given steps. Also a triangle-mesh ground
// with some relief for it to stand on.

#include "qvPhysicsCoreODE/CollisionMeshODE.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/IRayCaster.h"
#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsQX/IPhysicsCar.h"
#include "qvPhysicsQX/PhysicsEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace qv::test {

class SpringBoxCar : public IPhysicsCar {
public:
    static constexpr int kCorners = kWheels;        // 0 front left, 1 front right, 2 rear left, 3 rear right
    static constexpr double kMass = 1200.0;         // kg
    static constexpr double kStiffness = 60000.0;   // N/m per corner
    static constexpr double kDamping = 4000.0;      // N s/m per corner
    static constexpr double kRestLength = 0.5;      // m from the mount along the ray, spring without load
    static constexpr double kRayLength = 1.3;       // m, as a tyre's ground ray
    static constexpr uint32_t kRayCategory = 0xffffffffu;
    static constexpr uint32_t kRayCollide = 33;     // surface and marbles, as a tyre's ground ray
    static constexpr double kGrip = 3000.0;         // N s/m per corner against sliding over the ground
    static constexpr double kNoiseForce = 400.0;    // N, largest random push on each axis

    // Spring mounts at the bottom corners, body frame (x left, y up, z forward).
    inline static const std::array<glm::dvec3, kCorners> kMounts = {
        glm::dvec3(0.8, -0.6, 1.9), glm::dvec3(-0.8, -0.6, 1.9), glm::dvec3(0.8, -0.6, -1.9),
        glm::dvec3(-0.8, -0.6, -1.9)};

    // world: whose dynamic track the wheels mark in every step; null marks nothing.
    SpringBoxCar(IPhysicsCore* core, const glm::dvec3& position, uint32_t seed, PhysicsEngine* world = nullptr)
        : core(core), world(world), random(seed) {
        carId = Guid{1, seed};
        body = core->createRigidBody();
        body->setMassBox(kMass, 1.8, 1.2, 4.2);
        body->setPosition(position);
        for (IRayCaster*& caster : casters) {
            caster = core->createRayCaster(kRayLength);
            caster->setCategoryAndCollideBits(kRayCategory, kRayCollide);
        }
    }
    ~SpringBoxCar() override {
        for (IRayCaster* caster : casters) {
            caster->release();
        }
        body->release();
    }
    SpringBoxCar(const SpringBoxCar&) = delete;
    SpringBoxCar& operator=(const SpringBoxCar&) = delete;

    void preStepBegin() override { ++preStepBeginCalls; }
    void preStep(float) override { ++preStepCalls; }

    void step(double) override {
        core->initThread();
        const glm::dvec3 down = body->vectorToWorld(glm::dvec3(0.0, -1.0, 0.0));
        for (int i = 0; i < kCorners; ++i) {
            const glm::dvec3 mount = body->localToWorld(kMounts[i]);
            RayCastResult& hit = groundHits[i];
            hit = RayCastResult{};
            casters[i]->cast(hit, mount, down, 0, false);
            springForces[i] = hit.hit ? applySpring(mount, down, hit.distance) : 0.0;
        }
        std::uniform_real_distribution<double> noise(-kNoiseForce, kNoiseForce);
        const double fx = noise(random);
        const double fz = noise(random);
        body->addForceAtPosition(glm::dvec3(fx, 0.0, fz), body->getPosition());
        ++stepCalls;

        wheelSpeed = fixedWheelSpeed;
        wheelSlip = fixedWheelSlip;
        if (world != nullptr) {
            world->sampleDynamicTrack(this);
        }
        for (const ScriptedContact& scripted : scriptedContacts) {
            if (scripted.step == stepCalls) {
                contacts.push_back(scripted.contact);
            }
        }
    }

    // Scripted events are raised here, on the physics thread, as a collision handler would.
    void postStep(float) override {
        ++postStepCalls;
        for (const ScriptedEvent& scripted : scriptedEvents) {
            if (scripted.step == postStepCalls) {
                OnCollisionEvent event = scripted.event;
                event.carId = carId;
                getCollisionHandlers().deliver(event);
            }
        }
    }
    void onCollision(const CollisionContactInfo& info) override { collisions.push_back(info); }
    void onOverlap(const OverlapInfo& info) override { overlaps.push_back(info); }
    std::vector<QueuedContact>& queuedContacts() override { return contacts; }
    IRigidBody* getBody() override { return body; }

    // A contact queued in the car's step number step (counted from 1), handed to the back end
    // by the world in the following step.
    void scriptContact(int step, const QueuedContact& contact) { scriptedContacts.push_back({step, contact}); }
    // A collision event the car raises at the end of its step number step; the car's id is filled in.
    void scriptEvent(int step, const OnCollisionEvent& event) { scriptedEvents.push_back({step, event}); }
    // What the wheels report in every step, in place of tyres.
    std::array<float, kCorners> fixedWheelSpeed{};  // m/s
    std::array<float, kCorners> fixedWheelSlip{};   // normalised slip

    int preStepBeginCalls = 0;
    int preStepCalls = 0;
    int stepCalls = 0;
    int postStepCalls = 0;
    std::vector<CollisionContactInfo> collisions;
    std::vector<OverlapInfo> overlaps;
    std::vector<QueuedContact> contacts;
    // What each corner's ray found in the last step, and the spring force it gave (N).
    std::array<RayCastResult, kCorners> groundHits{};
    std::array<double, kCorners> springForces{};

private:
    struct ScriptedContact {
        int step;
        QueuedContact contact;
    };
    struct ScriptedEvent {
        int step;
        OnCollisionEvent event;
    };

    // The spring pushes the body up along its ray; the ground's drag on the sliding corner
    // stands in for tyre grip, bounded by the spring force like friction.
    double applySpring(const glm::dvec3& mount, const glm::dvec3& down, double distance) {
        const double compression = kRestLength - distance;
        if (compression <= 0.0) {
            return 0.0;
        }
        const glm::dvec3 velocity = body->getPointVelocity(mount);
        const double closing = glm::dot(velocity, down);  // m/s, toward the ground
        const double force = std::max(0.0, kStiffness * compression + kDamping * closing);
        glm::dvec3 drag = -kGrip * (velocity - closing * down);
        const double dragSize = glm::length(drag);
        if (dragSize > force) {
            drag *= force / dragSize;
        }
        body->addForceAtPosition(-force * down + drag, mount);
        return force;
    }

    IPhysicsCore* core;
    PhysicsEngine* world;  // not owned
    IRigidBody* body = nullptr;
    std::array<IRayCaster*, kCorners> casters{};
    std::mt19937 random;
    std::vector<ScriptedContact> scriptedContacts;
    std::vector<ScriptedEvent> scriptedEvents;
};

// A square of triangles facing up, centred on the origin, with gentle waves of the given
// amplitude over a base height.
struct MeshGroundShape {
    int cells = 4;          // per side
    double size = 100.0;    // m per side
    double height = 0.0;    // m
    double relief = 0.0;    // m, wave amplitude

    double heightAt(double x, double z) const {
        constexpr double kTwoPi = 2.0 * std::numbers::pi;
        return height + relief * std::sin(kTwoPi * x / 80.0) * std::cos(kTwoPi * z / 60.0);
    }
    int triangleCount() const { return 2 * cells * cells; }
};

inline std::unique_ptr<CollisionMeshODE> makeMeshGround(IPhysicsCore& core, const MeshGroundShape& shape,
                                                        uint32_t categoryBits = 0x001, uint32_t collideBits = 0x004) {
    const int side = shape.cells + 1;
    const double cell = shape.size / shape.cells;
    std::vector<glm::dvec3> vertices;
    vertices.reserve(static_cast<size_t>(side * side));
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const double x = -0.5 * shape.size + cell * i;
            const double z = -0.5 * shape.size + cell * j;
            vertices.emplace_back(x, shape.heightAt(x, z), z);
        }
    }
    std::vector<int32_t> indices;
    indices.reserve(static_cast<size_t>(shape.triangleCount() * 3));
    for (int i = 0; i < shape.cells; ++i) {
        for (int j = 0; j < shape.cells; ++j) {
            const int32_t a = i * side + j;  // (x, z)
            const int32_t b = a + 1;         // (x, z + cell)
            const int32_t c = b + side;      // (x + cell, z + cell)
            const int32_t d = a + side;      // (x + cell, z)
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    }
    return core.createCollisionMeshFromArrays(vertices.data(), static_cast<int32_t>(vertices.size()), indices.data(),
                                              static_cast<int32_t>(indices.size()), glm::vec3(1.0f), categoryBits,
                                              collideBits, nullptr, 0, nullptr, 0, true);
}

// A body or joint of the test, given back to the core when the holder goes.
struct ReleaseToCore {
    template <class T>
    void operator()(T* object) const {
        object->release();
    }
};
template <class T>
using Released = std::unique_ptr<T, ReleaseToCore>;

}  // namespace qv::test
