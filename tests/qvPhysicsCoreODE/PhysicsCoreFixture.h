#pragma once
// A fresh back end per test, with a helper for a dynamic 1 kg box body; for collision tests
// also a recording callback, a flat ground and box bodies with their geoms.

#include "qvPhysicsCoreODE/CollisionMeshODE.h"
#include "qvPhysicsCoreODE/ICollisionCallback.h"
#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsCoreODE/OdeLibrary.h"
#include "qvPhysicsCoreODE/PhysicsCore.h"
#include "qvPhysicsCoreODE/RigidBodyODE.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qv::test {

struct CoreDeleter {
    void operator()(IPhysicsCore* core) const { core->release(); }
};
struct BodyDeleter {
    void operator()(IRigidBody* body) const { body->release(); }
};
using BodyPtr = std::unique_ptr<IRigidBody, BodyDeleter>;

class PhysicsCoreTestBase : public ::testing::Test {
protected:
    BodyPtr makeBody(const glm::dvec3& position = glm::dvec3(0.0)) {
        BodyPtr body(core->createRigidBody());
        body->setMassBox(1.0, 1.0, 1.0, 1.0);
        body->setPosition(position);
        return body;
    }

    static int geomCount(dSpaceID space) { return dSpaceGetNumGeoms(space); }

    std::unique_ptr<PhysicsCore, CoreDeleter> core{new PhysicsCore()};
};

struct RecordingCallback : ICollisionCallback {
    void onCollision(const CollisionContactInfo& info) override { contacts.push_back(info); }
    void onOverlap(const OverlapInfo& info) override { overlaps.push_back(info); }
    std::vector<CollisionContactInfo> contacts;
    std::vector<OverlapInfo> overlaps;
};

class CollisionTestBase : public PhysicsCoreTestBase {
protected:
    // A 40 m square at y = 0 facing up.
    std::unique_ptr<CollisionMeshODE> makeGround(uint32_t category = 0x1, uint32_t collide = 0x4) {
        const glm::dvec3 vertices[] = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
        const int32_t indices[] = {0, 1, 2, 0, 2, 3};
        return core->createCollisionMeshFromArrays(vertices, 4, indices, 6, {1, 1, 1}, category, collide, nullptr, 0,
                                                   nullptr, 0, true);
    }

    // A 1 m body box; returns the body and its geom.
    BodyPtr makeBoxBody(const glm::dvec3& position, uint32_t category, uint32_t collide, dGeomID* geom = nullptr) {
        BodyPtr body = makeBody(position);
        dGeomID box = body->addCollisionBox({0, 0, 0}, {1, 1, 1}, 0.0f, category, collide, 0, true);
        if (geom != nullptr) {
            *geom = box;
        }
        return body;
    }

    static dBodyID odeBody(const BodyPtr& body) { return static_cast<RigidBodyODE*>(body.get())->getBody(); }
    static int jointCount(const BodyPtr& body) { return dBodyGetNumJoints(odeBody(body)); }

    RecordingCallback callback;
};

}  // namespace qv::test
