// The core's joint operations: creation, re-anchoring and hinge queries.

#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsCoreODE/JointsODE.h"
#include "qvPhysicsCoreODE/PhysicsCore.h"
#include "qvPhysicsCoreODE/RigidBodyODE.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace qv {
namespace {

dBodyID odeBody(IRigidBody* body) {
    auto* odeRigidBody = dynamic_cast<RigidBodyODE*>(body);
    if (odeRigidBody == nullptr) {
        throw UnexpectedNullptrException("A joint needs two rigid bodies of the physics core");
    }
    return odeRigidBody->getBody();
}

// Both bodies are checked before the joint exists, so a refused call leaves nothing behind.
template <typename CreateFn>
dJointID createAttached(IRigidBody* a, IRigidBody* b, CreateFn create) {
    dBodyID bodyA = odeBody(a);
    dBodyID bodyB = odeBody(b);
    dJointID joint = create();
    dJointAttach(joint, bodyA, bodyB);
    return joint;
}

template <typename JointT>
JointT& jointAs(IJoint* joint, const char* kind) {
    auto* typed = dynamic_cast<JointT*>(joint);
    if (typed == nullptr) {
        throw DataException(std::string("Expected a ") + kind + " joint");
    }
    return *typed;
}

glm::dvec3 relPointPos(dBodyID body, const glm::dvec3& local) {
    dVector3 world;
    dBodyGetRelPointPos(body, local.x, local.y, local.z, world);
    return glm::dvec3(world[0], world[1], world[2]);
}

}  // namespace

IJoint* PhysicsCore::createDistanceJoint(IRigidBody* a, IRigidBody* b, const glm::dvec3& anchorA,
                                         const glm::dvec3& anchorB) {
    dJointID joint = createAttached(a, b, [this] { return dJointCreateDBall(world, nullptr); });
    dJointSetDBallAnchor1(joint, anchorA.x, anchorA.y, anchorA.z);
    dJointSetDBallAnchor2(joint, anchorB.x, anchorB.y, anchorB.z);
    return new DistanceJointODE(joint);
}

void PhysicsCore::setDistanceJointAnchors(IJoint* joint, const glm::dvec3& anchorA, const glm::dvec3& anchorB) {
    auto& distance = jointAs<DistanceJointODE>(joint, "distance");
    dJointID id = distance.getJoint();
    const glm::dvec3 worldA = relPointPos(dJointGetBody(id, 0), anchorA);
    const glm::dvec3 worldB = relPointPos(dJointGetBody(id, 1), anchorB);
    dJointSetDBallAnchor1(id, worldA.x, worldA.y, worldA.z);
    dJointSetDBallAnchor2(id, worldB.x, worldB.y, worldB.z);
    // ODE would take the new anchor distance as the length to hold.
    dJointSetDBallDistance(id, distance.getRestLength());
}

IJoint* PhysicsCore::createHingeJoint(IRigidBody* a, IRigidBody* b, const glm::dvec3& anchor,
                                      const glm::dvec3& axis) {
    dJointID joint = createAttached(a, b, [this] { return dJointCreateHinge(world, nullptr); });
    dJointSetHingeAnchor(joint, anchor.x, anchor.y, anchor.z);
    dJointSetHingeAxis(joint, axis.x, axis.y, axis.z);
    return new HingeJointODE(joint);
}

void PhysicsCore::setHingeAnchorAxis(IJoint* joint, const glm::dvec3& anchor, const glm::dvec3& axis) {
    dJointID id = jointAs<HingeJointODE>(joint, "hinge").getJoint();
    const glm::dvec3 worldAnchor = relPointPos(dJointGetBody(id, 0), anchor);
    dJointSetHingeAnchor(id, worldAnchor.x, worldAnchor.y, worldAnchor.z);
    dJointSetHingeAxis(id, axis.x, axis.y, axis.z);
}

IJoint* PhysicsCore::createSliderJoint(IRigidBody* a, IRigidBody* b, const glm::dvec3& axis) {
    // A zero or non-finite axis would put NaN into the solver and every body it touches.
    const double length = glm::length(axis);
    if (!std::isfinite(length) || length <= 0.0) {
        throw DataException("A slider joint needs an axis of non-zero, finite length");
    }
    const glm::dvec3 unit = axis / length;
    dJointID joint = createAttached(a, b, [this] { return dJointCreateSlider(world, nullptr); });
    dJointSetSliderAxis(joint, unit.x, unit.y, unit.z);
    return new SliderJointODE(joint);
}

void PhysicsCore::setSliderAxis(IJoint* joint, const glm::dvec3& axis) {
    dJointID id = jointAs<SliderJointODE>(joint, "slider").getJoint();
    dJointSetSliderAxis(id, axis.x, axis.y, axis.z);
}

IJoint* PhysicsCore::createBallJoint(IRigidBody* a, IRigidBody* b, const glm::dvec3& anchor) {
    dJointID joint = createAttached(a, b, [this] { return dJointCreateBall(world, nullptr); });
    dJointSetBallAnchor(joint, anchor.x, anchor.y, anchor.z);
    return new BallJointODE(joint);
}

IJoint* PhysicsCore::createFixedJoint(IRigidBody* a, IRigidBody* b) {
    dJointID joint = createAttached(a, b, [this] { return dJointCreateFixed(world, nullptr); });
    dJointSetFixed(joint);
    return new FixedJointODE(joint);
}

double PhysicsCore::getHingeAngle(IJoint* hinge) { return jointAs<HingeJointODE>(hinge, "hinge").getAngle(); }

double PhysicsCore::getHingeAngleRate(IJoint* hinge) {
    return jointAs<HingeJointODE>(hinge, "hinge").getAngleRate();
}

}  // namespace qv
