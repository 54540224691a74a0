#pragma once
// A fresh back end per test, with a helper for a dynamic 1 kg box body.

#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsCoreODE/OdeLibrary.h"
#include "qvPhysicsCoreODE/PhysicsCore.h"

#include <gtest/gtest.h>

#include <memory>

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

}  // namespace qv::test
