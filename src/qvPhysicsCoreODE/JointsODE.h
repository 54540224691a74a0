#pragma once
// The five joint kinds of the core, each over one ODE joint it owns (never in a joint group).

#include "qvPhysicsCoreODE/IJoint.h"

namespace qv {

// Owns one ODE joint; release() destroys it, frees the feedback record and deletes the object.
class JointODE : public IJoint {
public:
    void release() override;
    dJointID getJoint() const { return joint; }

protected:
    explicit JointODE(dJointID joint) : joint(joint) {}

    dJointID joint;
};

class BallJointODE : public JointODE {
public:
    explicit BallJointODE(dJointID joint) : JointODE(joint) {}
    void setERPAndCFM(double erp, double cfm) override;
    // Reports the record ODE holds for the joint, if one was set; else leaves the outputs alone.
    void getFeedback(glm::dvec3& forceA, glm::dvec3& forceB, glm::dvec3& torqueA, glm::dvec3& torqueB) override;
    glm::dvec3 getAnchor() const;  // world, on the first body
};

// Holds the distance between two anchor points, one on each body.
class DistanceJointODE : public JointODE {
public:
    // Installs a zeroed feedback record and takes the present anchor distance as the rest length.
    explicit DistanceJointODE(dJointID joint);
    void setERPAndCFM(double erp, double cfm) override;
    void getFeedback(glm::dvec3& forceA, glm::dvec3& forceB, glm::dvec3& torqueA, glm::dvec3& torqueB) override;
    double getLength() const;  // m, between the anchors as they are now
    double getLengthError() const { return getLength() - restLength; }
    double getRestLength() const { return restLength; }

private:
    double restLength;  // m, taken at creation and kept through re-anchoring
};

class FixedJointODE : public JointODE {
public:
    explicit FixedJointODE(dJointID joint) : JointODE(joint) {}
    void setERPAndCFM(double erp, double cfm) override;
    void getFeedback(glm::dvec3&, glm::dvec3&, glm::dvec3&, glm::dvec3&) override {}
};

class HingeJointODE : public JointODE {
public:
    explicit HingeJointODE(dJointID joint) : JointODE(joint) {}
    // ODE uses only the CFM here, as that of the limit and motor rows.
    void setERPAndCFM(double erp, double cfm) override;
    void getFeedback(glm::dvec3&, glm::dvec3&, glm::dvec3&, glm::dvec3&) override {}
    double getAngle() const;      // rad
    double getAngleRate() const;  // rad/s
    glm::dvec3 getAxis() const;   // world
    glm::dvec3 getAnchor() const; // world, on the first body
    // m, between the anchor points on the two bodies: how far the joint is pulled apart.
    double getAnchorSeparation() const;
};

class SliderJointODE : public JointODE {
public:
    explicit SliderJointODE(dJointID joint) : JointODE(joint) {}
    // ODE uses only the CFM here, as that of the limit and motor rows.
    void setERPAndCFM(double erp, double cfm) override;
    void getFeedback(glm::dvec3&, glm::dvec3&, glm::dvec3&, glm::dvec3&) override {}
};

}  // namespace qv
