#pragma once
// A stand-in car for the world's tests: a box body held up by four damped springs to a flat
// ground at a fixed height, pushed about by a small random force from its own seeded stream.

#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsQX/IPhysicsCar.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

namespace qv::test {

class SpringBoxCar : public IPhysicsCar {
public:
    static constexpr double kMass = 1200.0;         // kg
    static constexpr double kStiffness = 60000.0;   // N/m per corner
    static constexpr double kDamping = 4000.0;      // N s/m per corner
    static constexpr double kRestLength = 0.5;      // m, spring length without load
    static constexpr double kGroundHeight = 0.0;    // m
    static constexpr double kNoiseForce = 400.0;    // N, largest random push on each axis

    SpringBoxCar(IPhysicsCore* core, const glm::dvec3& position, uint32_t seed) : core(core), random(seed) {
        body = core->createRigidBody();
        body->setMassBox(kMass, 1.8, 1.2, 4.2);
        body->setPosition(position);
    }
    ~SpringBoxCar() override { body->release(); }
    SpringBoxCar(const SpringBoxCar&) = delete;
    SpringBoxCar& operator=(const SpringBoxCar&) = delete;

    void preStepBegin() override { ++preStepBeginCalls; }
    void preStep(float) override { ++preStepCalls; }

    void step(double) override {
        core->initThread();
        for (const glm::dvec3& corner : kCorners) {
            const glm::dvec3 point = body->localToWorld(corner);
            const double compression = kRestLength - (point.y - kGroundHeight);
            if (compression <= 0.0) {
                continue;
            }
            const double verticalSpeed = body->getPointVelocity(point).y;
            const double force = std::max(0.0, kStiffness * compression - kDamping * verticalSpeed);
            body->addForceAtPosition(glm::dvec3(0.0, force, 0.0), point);
        }
        std::uniform_real_distribution<double> noise(-kNoiseForce, kNoiseForce);
        const double fx = noise(random);
        const double fz = noise(random);
        body->addForceAtPosition(glm::dvec3(fx, 0.0, fz), body->getPosition());
        ++stepCalls;
    }

    void postStep(float) override { ++postStepCalls; }
    void onCollision(const CollisionContactInfo& info) override { collisions.push_back(info); }
    void onOverlap(const OverlapInfo& info) override { overlaps.push_back(info); }
    std::vector<QueuedContact>& queuedContacts() override { return contacts; }
    IRigidBody* getBody() override { return body; }

    int preStepBeginCalls = 0;
    int preStepCalls = 0;
    int stepCalls = 0;
    int postStepCalls = 0;
    std::vector<CollisionContactInfo> collisions;
    std::vector<OverlapInfo> overlaps;
    std::vector<QueuedContact> contacts;

private:
    // Spring mounts at the bottom corners, body frame (x left, y up, z forward).
    inline static const std::array<glm::dvec3, 4> kCorners = {
        glm::dvec3(0.8, -0.6, 1.9), glm::dvec3(-0.8, -0.6, 1.9), glm::dvec3(0.8, -0.6, -1.9),
        glm::dvec3(-0.8, -0.6, -1.9)};

    IPhysicsCore* core;
    IRigidBody* body = nullptr;
    std::mt19937 random;
};

// A loose body of the test, given back to the core when the holder goes.
struct BodyHolder {
    explicit BodyHolder(IRigidBody* body) : body(body) {}
    ~BodyHolder() { body->release(); }
    BodyHolder(const BodyHolder&) = delete;
    BodyHolder& operator=(const BodyHolder&) = delete;

    IRigidBody* body;
};

}  // namespace qv::test
