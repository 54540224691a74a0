#include "PhysicsCoreFixture.h"

#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsCoreODE/JointsODE.h"
#include "qvPhysicsCoreODE/RigidBodyODE.h"

#include <glm/geometric.hpp>

#include <functional>

namespace qv::test {
namespace {

struct JointDeleter {
    void operator()(IJoint* joint) const { joint->release(); }
};
using JointPtr = std::unique_ptr<IJoint, JointDeleter>;

constexpr double kDt = 0.003;  // s

// Body a is held still (kinematic) so the joint's hold on body b is easy to read.
class JointTest : public PhysicsCoreTestBase {
protected:
    void SetUp() override {
        a = makeBody({0, 0, 0});
        a->setKinematic(true);
    }

    void run(int steps) {
        for (int i = 0; i < steps; ++i) {
            core->step(kDt, false);
        }
    }

    static dJointID odeJoint(IJoint* joint) { return dynamic_cast<JointODE&>(*joint).getJoint(); }

    BodyPtr a;
};

TEST_F(JointTest, HingeKeepsTheSwingingBodyOnItsAxis) {
    BodyPtr b = makeBody({2, 0, 0});
    JointPtr hinge(core->createHingeJoint(a.get(), b.get(), {1, 0, 0}, {0, 0, 1}));
    auto& typed = dynamic_cast<HingeJointODE&>(*hinge);
    EXPECT_EQ(typed.getAnchor(), glm::dvec3(1, 0, 0));
    EXPECT_EQ(typed.getAxis(), glm::dvec3(0, 0, 1));

    run(200);  // gravity swings b down about the z axis through (1, 0, 0)
    const glm::dvec3 p = b->getPosition();
    EXPECT_LT(p.y, -0.3);
    EXPECT_NEAR(p.z, 0.0, 1e-6);
    EXPECT_NEAR(glm::distance(p, glm::dvec3(1, 0, 0)), 1.0, 1e-3);
    EXPECT_LT(typed.getAnchorSeparation(), 1e-3);
    EXPECT_NE(core->getHingeAngle(hinge.get()), 0.0);
    EXPECT_EQ(core->getHingeAngle(hinge.get()), typed.getAngle());
    EXPECT_NE(core->getHingeAngleRate(hinge.get()), 0.0);
    EXPECT_EQ(core->getHingeAngleRate(hinge.get()), typed.getAngleRate());

    // A hinge keeps no feedback record: the caller's vectors stay as they were.
    glm::dvec3 f1(7), f2(7), t1(7), t2(7);
    hinge->getFeedback(f1, f2, t1, t2);
    EXPECT_EQ(f1, glm::dvec3(7));
    EXPECT_EQ(f2, glm::dvec3(7));
    EXPECT_EQ(t1, glm::dvec3(7));
    EXPECT_EQ(t2, glm::dvec3(7));
}

TEST_F(JointTest, HingeReanchorsInTheFirstBodysFrame) {
    a->setPosition({5, 0, 0});
    BodyPtr b = makeBody({7, 0, 0});
    JointPtr hinge(core->createHingeJoint(a.get(), b.get(), {6, 0, 0}, {0, 0, 1}));
    core->setHingeAnchorAxis(hinge.get(), {1, 0, 0}, {0, 1, 0});
    auto& typed = dynamic_cast<HingeJointODE&>(*hinge);
    EXPECT_EQ(typed.getAnchor(), glm::dvec3(6, 0, 0));
    EXPECT_EQ(typed.getAxis(), glm::dvec3(0, 1, 0));
}

TEST_F(JointTest, DistanceJointHoldsItsRestLengthThroughReanchoring) {
    BodyPtr b = makeBody({0, -2, 0});
    b->setLinearVelocity({1, 0, 0});
    JointPtr joint(core->createDistanceJoint(a.get(), b.get(), {0, 0, 0}, {0, -2, 0}));
    auto& distance = dynamic_cast<DistanceJointODE&>(*joint);
    EXPECT_DOUBLE_EQ(distance.getRestLength(), 2.0);

    run(300);
    EXPECT_NEAR(glm::length(b->getPosition()), 2.0, 1e-3);
    EXPECT_NEAR(distance.getLengthError(), 0.0, 1e-3);
    // ODE filled the record in the step: the rope pulls b up against gravity.
    glm::dvec3 fa(0), fb(0), ta(0), tb(0);
    joint->getFeedback(fa, fb, ta, tb);
    EXPECT_GT(fb.y, 5.0);
    EXPECT_NEAR(fa.y, -fb.y, 1e-6);

    // Anchors 3 m apart: the joint still wants 2 m and draws b up to it.
    b->resetMotion();
    b->setPosition({0, -2, 0});
    core->setDistanceJointAnchors(joint.get(), {0, 1, 0}, {0, 0, 0});
    EXPECT_DOUBLE_EQ(distance.getRestLength(), 2.0);
    EXPECT_NEAR(distance.getLength(), 3.0, 1e-9);
    EXPECT_NEAR(distance.getLengthError(), 1.0, 1e-9);
    run(300);
    EXPECT_NEAR(distance.getLengthError(), 0.0, 1e-2);
    EXPECT_GT(b->getPosition().y, -1.1);
}

TEST_F(JointTest, SliderNormalisesItsAxisAtCreationAndSlidesAlongIt) {
    BodyPtr b = makeBody({0, 0, 1});
    b->setLinearVelocity({0, 0, 1});
    JointPtr slider(core->createSliderJoint(a.get(), b.get(), {0, 0, 5}));
    dVector3 axis;
    dJointGetSliderAxis(odeJoint(slider.get()), axis);
    EXPECT_NEAR(axis[2], 1.0, 1e-12);

    run(300);  // 0.9 s: gravity pulls across the axis and is held off
    const glm::dvec3 p = b->getPosition();
    EXPECT_NEAR(p.x, 0.0, 1e-3);
    EXPECT_NEAR(p.y, 0.0, 1e-3);
    EXPECT_NEAR(p.z, 1.9, 1e-2);

    core->setSliderAxis(slider.get(), {1, 0, 0});
    dJointGetSliderAxis(odeJoint(slider.get()), axis);
    EXPECT_NEAR(axis[0], 1.0, 1e-12);
}

TEST_F(JointTest, BallAndFixedJointsHoldTheirBodies) {
    BodyPtr ballBody = makeBody({1, 0, 0});
    JointPtr ball(core->createBallJoint(a.get(), ballBody.get(), {0, 0, 0}));
    EXPECT_EQ(dynamic_cast<BallJointODE&>(*ball).getAnchor(), glm::dvec3(0, 0, 0));
    BodyPtr fixedBody = makeBody({0, 0, 3});
    JointPtr fixed(core->createFixedJoint(a.get(), fixedBody.get()));

    run(200);
    EXPECT_LT(ballBody->getPosition().y, -0.3);  // it swings...
    EXPECT_NEAR(glm::length(ballBody->getPosition()), 1.0, 1e-3);  // ...about the anchor
    EXPECT_NEAR(glm::distance(fixedBody->getPosition(), glm::dvec3(0, 0, 3)), 0.0, 1e-3);

    // No record is set on a ball joint unless a caller sets one through ODE.
    glm::dvec3 f1(7), f2(7), t1(7), t2(7);
    ball->getFeedback(f1, f2, t1, t2);
    EXPECT_EQ(f1, glm::dvec3(7));
    dJointFeedback record{};
    dJointSetFeedback(odeJoint(ball.get()), &record);
    run(1);
    ball->getFeedback(f1, f2, t1, t2);
    EXPECT_GT(f2.y, 0.0);
    dJointSetFeedback(odeJoint(ball.get()), nullptr);
}

TEST_F(JointTest, SetErpAndCfmChangesOnlyPositiveValues) {
    using Getter = dReal (*)(dJointID, int);
    struct Kind {
        const char* name;
        std::function<IJoint*(IRigidBody*, IRigidBody*)> create;
        Getter get;
        bool usesErp;  // ODE keeps no ERP of its own for hinges and sliders
    };
    const Kind kinds[] = {
        {"ball", [&](IRigidBody* x, IRigidBody* y) { return core->createBallJoint(x, y, {0, 0, 0}); },
         dJointGetBallParam, true},
        {"distance",
         [&](IRigidBody* x, IRigidBody* y) { return core->createDistanceJoint(x, y, {0, 0, 0}, {1, 0, 0}); },
         dJointGetDBallParam, true},
        {"fixed", [&](IRigidBody* x, IRigidBody* y) { return core->createFixedJoint(x, y); }, dJointGetFixedParam,
         true},
        {"hinge", [&](IRigidBody* x, IRigidBody* y) { return core->createHingeJoint(x, y, {0, 0, 0}, {0, 0, 1}); },
         dJointGetHingeParam, false},
        {"slider", [&](IRigidBody* x, IRigidBody* y) { return core->createSliderJoint(x, y, {0, 0, 1}); },
         dJointGetSliderParam, false},
    };
    BodyPtr b = makeBody({1, 0, 0});
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        JointPtr joint(kind.create(a.get(), b.get()));
        dJointID id = odeJoint(joint.get());
        const dReal erp0 = kind.get(id, dParamERP);
        const dReal cfm0 = kind.get(id, dParamCFM);

        joint->setERPAndCFM(-1.0, -1.0);  // nothing changes
        EXPECT_EQ(kind.get(id, dParamERP), erp0);
        EXPECT_EQ(kind.get(id, dParamCFM), cfm0);

        joint->setERPAndCFM(0.0, 0.00001);  // only the CFM
        EXPECT_EQ(kind.get(id, dParamERP), erp0);
        EXPECT_EQ(kind.get(id, dParamCFM), 0.00001);

        joint->setERPAndCFM(0.3, 0.0);  // only the ERP, where the joint keeps one
        EXPECT_EQ(kind.get(id, dParamCFM), 0.00001);
        if (kind.usesErp) {
            EXPECT_EQ(kind.get(id, dParamERP), 0.3);
        }
    }
}

TEST_F(JointTest, ReleasedJointNoLongerActs) {
    BodyPtr b = makeBody({0, 0, 1});
    JointPtr fixed(core->createFixedJoint(a.get(), b.get()));
    EXPECT_EQ(dBodyGetNumJoints(static_cast<RigidBodyODE&>(*b).getBody()), 1);
    fixed.reset();
    EXPECT_EQ(dBodyGetNumJoints(static_cast<RigidBodyODE&>(*b).getBody()), 0);
    run(100);
    EXPECT_LT(b->getPosition().y, -0.3);  // free fall for 0.3 s
}

TEST_F(JointTest, BadArgumentsAreRefusedWithoutMakingAJoint) {
    BodyPtr b = makeBody({1, 0, 0});
    dBodyID bodyA = static_cast<RigidBodyODE&>(*a).getBody();
    EXPECT_THROW(core->createBallJoint(a.get(), nullptr, {0, 0, 0}), UnexpectedNullptrException);
    EXPECT_THROW(core->createFixedJoint(nullptr, b.get()), UnexpectedNullptrException);
    // A zero axis would feed NaN to the solver.
    EXPECT_THROW(core->createSliderJoint(a.get(), b.get(), {0, 0, 0}), DataException);
    EXPECT_EQ(dBodyGetNumJoints(bodyA), 0);

    JointPtr ball(core->createBallJoint(a.get(), b.get(), {0, 0, 0}));
    EXPECT_THROW(core->setHingeAnchorAxis(ball.get(), {0, 0, 0}, {0, 0, 1}), DataException);
    EXPECT_THROW(core->setDistanceJointAnchors(ball.get(), {0, 0, 0}, {0, 0, 0}), DataException);
    EXPECT_THROW(core->setSliderAxis(ball.get(), {0, 0, 1}), DataException);
    EXPECT_THROW(core->getHingeAngle(ball.get()), DataException);
}

TEST(ErpCfmFromSpringTest, ConvertsSpringAndDamper) {
    // s = dt * k = 10: ERP = 10 / 20, CFM = 1 / 20.
    const ErpCfm result = erpCfmFromSpring(1000.0f, 10.0f, 0.01f);
    EXPECT_FLOAT_EQ(result.erp, 0.5f);
    EXPECT_FLOAT_EQ(result.cfm, 0.05f);
}

}  // namespace
}  // namespace qv::test
