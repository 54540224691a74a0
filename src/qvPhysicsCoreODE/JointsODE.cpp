#include "qvPhysicsCoreODE/JointsODE.h"

#include <glm/geometric.hpp>

namespace qv {
namespace {

glm::dvec3 toVec(const dVector3 v) { return glm::dvec3(v[0], v[1], v[2]); }

using ParamSetter = void (*)(dJointID, int, dReal);

void setErpCfm(ParamSetter set, dJointID joint, double erp, double cfm) {
    if (erp > 0.0) {
        set(joint, dParamERP, erp);
    }
    if (cfm > 0.0) {
        set(joint, dParamCFM, cfm);
    }
}

void copyFeedback(const dJointFeedback& record, glm::dvec3& forceA, glm::dvec3& forceB, glm::dvec3& torqueA,
                  glm::dvec3& torqueB) {
    forceA = toVec(record.f1);
    forceB = toVec(record.f2);
    torqueA = toVec(record.t1);
    torqueB = toVec(record.t2);
}

}  // namespace

ErpCfm erpCfmFromSpring(float stiffness, float damping, float dt) {
    const float s = dt * stiffness;
    return ErpCfm{s / (s + damping), 1.0f / (s + damping)};
}

void JointODE::release() {
    dJointDestroy(joint);
    joint = nullptr;
    feedback.reset();
    delete this;
}

void BallJointODE::setERPAndCFM(double erp, double cfm) { setErpCfm(dJointSetBallParam, joint, erp, cfm); }

void BallJointODE::getFeedback(glm::dvec3& forceA, glm::dvec3& forceB, glm::dvec3& torqueA, glm::dvec3& torqueB) {
    if (const dJointFeedback* record = dJointGetFeedback(joint)) {
        copyFeedback(*record, forceA, forceB, torqueA, torqueB);
    }
}

glm::dvec3 BallJointODE::getAnchor() const {
    dVector3 anchor;
    dJointGetBallAnchor(joint, anchor);
    return toVec(anchor);
}

DistanceJointODE::DistanceJointODE(dJointID joint) : JointODE(joint), restLength(dJointGetDBallDistance(joint)) {
    feedback = std::make_unique<dJointFeedback>();
    *feedback = dJointFeedback{};
    dJointSetFeedback(joint, feedback.get());
}

void DistanceJointODE::setERPAndCFM(double erp, double cfm) { setErpCfm(dJointSetDBallParam, joint, erp, cfm); }

void DistanceJointODE::getFeedback(glm::dvec3& forceA, glm::dvec3& forceB, glm::dvec3& torqueA,
                                   glm::dvec3& torqueB) {
    copyFeedback(*feedback, forceA, forceB, torqueA, torqueB);
}

double DistanceJointODE::getLength() const {
    dVector3 a;
    dVector3 b;
    dJointGetDBallAnchor1(joint, a);
    dJointGetDBallAnchor2(joint, b);
    return glm::distance(toVec(a), toVec(b));
}

void FixedJointODE::setERPAndCFM(double erp, double cfm) { setErpCfm(dJointSetFixedParam, joint, erp, cfm); }

void HingeJointODE::setERPAndCFM(double erp, double cfm) { setErpCfm(dJointSetHingeParam, joint, erp, cfm); }

double HingeJointODE::getAngle() const { return dJointGetHingeAngle(joint); }

double HingeJointODE::getAngleRate() const { return dJointGetHingeAngleRate(joint); }

glm::dvec3 HingeJointODE::getAxis() const {
    dVector3 axis;
    dJointGetHingeAxis(joint, axis);
    return toVec(axis);
}

glm::dvec3 HingeJointODE::getAnchor() const {
    dVector3 anchor;
    dJointGetHingeAnchor(joint, anchor);
    return toVec(anchor);
}

double HingeJointODE::getAnchorSeparation() const {
    dVector3 a;
    dVector3 b;
    dJointGetHingeAnchor(joint, a);
    dJointGetHingeAnchor2(joint, b);
    return glm::distance(toVec(a), toVec(b));
}

void SliderJointODE::setERPAndCFM(double erp, double cfm) { setErpCfm(dJointSetSliderParam, joint, erp, cfm); }

}  // namespace qv
