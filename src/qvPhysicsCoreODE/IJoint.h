#pragma once
// A joint between two rigid bodies of the core, handed out by the core's create functions.

#include <ode/ode.h>

#include <glm/glm.hpp>

#include <memory>

namespace qv {

class IJoint {
public:
    // Destroys the ODE joint and this object; the only way to dispose of a joint.
    virtual void release() = 0;
    // Sets the joint's ERP when erp > 0 and its CFM when cfm > 0; 0 or less leaves it alone.
    virtual void setERPAndCFM(double erp, double cfm) = 0;
    // Forces (N) and torques (N m) on the first and second body in the last step, world frame.
    // Joints that keep no feedback record leave the outputs as they were.
    virtual void getFeedback(glm::dvec3& forceA, glm::dvec3& forceB, glm::dvec3& torqueA, glm::dvec3& torqueB) = 0;

    IJoint(const IJoint&) = delete;
    IJoint& operator=(const IJoint&) = delete;

protected:
    IJoint() = default;
    // Releases nothing; protected so a joint cannot be deleted past release().
    virtual ~IJoint() = default;

    std::unique_ptr<dJointFeedback> feedback;  // null unless the joint keeps one
};

// Turns a spring (stiffness N/m, damping N s/m) at step dt (s) into a joint's ERP and CFM.
struct ErpCfm {
    float erp = 0.0f;
    float cfm = 0.0f;
};
ErpCfm erpCfmFromSpring(float stiffness, float damping, float dt);

}  // namespace qv
