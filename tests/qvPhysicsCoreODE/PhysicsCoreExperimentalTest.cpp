#include "PhysicsCoreFixture.h"

#include "qvPhysicsCoreODE/CollisionBoxODE.h"
#include "qvPhysicsCoreODE/CollisionMeshODE.h"
#include "qvPhysicsCoreODE/ICollisionCallback.h"
#include "qvPhysicsCoreODE/PhysicsCoreExperimental.h"
#include "qvPhysicsCoreODE/RigidBodyODE.h"
#include "support/CapturedLog.h"

#include <gflags/gflags.h>

#include <limits>
#include <vector>

DECLARE_bool(use_experimental_ode);

namespace qv::test {
namespace {

constexpr double kDt = 0.003;
constexpr uint32_t kCarBox = 0x004;
constexpr uint32_t kCarCollide = 0x111;

using CorePtr = std::unique_ptr<PhysicsCore, CoreDeleter>;

CorePtr makeCore(bool experimental) {
    return CorePtr(experimental ? new PhysicsCoreExperimental() : new PhysicsCore());
}

class PhysicsCoreExperimentalTest : public CollisionTestBase {
protected:
    PhysicsCoreExperimentalTest() {
        core = makeCore(true);
        core->setCollisionCallback(&callback);
    }
};

TEST_F(PhysicsCoreExperimentalTest, BoxOnGroundContactsKeepTheNextStepColliding) {
    auto ground = makeGround();
    auto body = makeBoxBody({0, 0.45, 0}, kCarBox, kCarCollide);
    core->step(kDt, true);
    ASSERT_FALSE(callback.contacts.empty());
    for (const auto& contact : callback.contacts) {
        EXPECT_TRUE(contact.boxOnGround);
        EXPECT_EQ(contact.bodyA, body.get());
        EXPECT_EQ(contact.objectB, ground.get());
    }
    EXPECT_EQ(jointCount(body), static_cast<int>(callback.contacts.size()));
    core->step(kDt, false);
    EXPECT_EQ(core->getCollisionPassCount(), 2);

    // Dropped from 2 m with a pass every third step, it comes to rest.
    body->setPosition({0, 2, 0});
    for (int i = 0; i < 3000; ++i) {
        core->step(kDt, i % 3 == 0);
    }
    EXPECT_NEAR(body->getPosition().y, 0.5, 0.02);
    EXPECT_LT(glm::length(body->getLinearVelocity()), 0.05);
}

TEST_F(PhysicsCoreExperimentalTest, ContactsBetweenBodiesMakeJointsButNoNextStepPass) {
    auto lower = makeBoxBody({0, 10, 0}, kCarBox, kCarCollide | kCarBox);
    auto upper = makeBoxBody({0, 10.9, 0}, kCarBox, kCarCollide | kCarBox);
    core->step(kDt, true);
    EXPECT_GT(core->getStats().contactsGenerated, 0);
    EXPECT_FALSE(callback.contacts.empty());
    EXPECT_GT(jointCount(upper), 0);
    EXPECT_EQ(jointCount(lower), jointCount(upper));
    core->step(kDt, false);
    EXPECT_EQ(core->getCollisionPassCount(), 1);
}

TEST_F(PhysicsCoreExperimentalTest, PassThroughGeomsOverlapOnlyWhatIsAsMuchGroundAsThey) {
    struct Case {
        const char* what;
        uint32_t bodyCategory;
        uint32_t staticCategory;
        size_t overlaps;
        bool joints;
    };
    const Case cases[] = {
        {"overlap against overlap", 0x040, 0x040, 1, false},
        {"car box against a trigger", kCarBox, 0x040, 1, false},
        {"overlap against a fixed object", 0x040, 0x010, 1, false},
        {"ignored against a car box: nothing at all", 0x080, kCarBox, 0, false},
        {"overlap against the ground collides", 0x040, 0x001, 0, true},
        {"ignored against a wall collides", 0x080, 0x002, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        callback = {};
        auto fixed = core->createCollisionBox({4, 4, 4}, {1, 1, 1}, c.staticCategory, 0x1ff, nullptr, 0, true);
        fixed->setPosition({0, 50, 0});
        auto body = makeBoxBody({0, 52, 0}, c.bodyCategory, 0x1ff);
        core->step(kDt, true);
        EXPECT_GT(core->getStats().contactsGenerated, 0);
        EXPECT_EQ(callback.overlaps.size(), c.overlaps);
        EXPECT_EQ(callback.contacts.empty(), !c.joints);
        EXPECT_EQ(jointCount(body) > 0, c.joints);
        if (c.overlaps == 1) {
            EXPECT_EQ(callback.overlaps[0].bodyA, body.get());
            EXPECT_EQ(callback.overlaps[0].objectB, fixed.get());
        }
    }
}

TEST_F(PhysicsCoreExperimentalTest, MovableObjectsGetJointsKeepTheirBitsAndMeshesStayUnmarked) {
    dGeomID objectGeom = nullptr;
    auto object = makeBoxBody({0, 10, 0}, 0x010, 0x004, &objectGeom);
    object->setEnabled(false);
    auto car = makeBoxBody({0.8, 10, 0}, kCarBox, kCarCollide);
    core->step(kDt, true);
    EXPECT_EQ(dGeomGetCollideBits(objectGeom), 0x004u);
    EXPECT_GT(jointCount(object), 0);  // a car box touching a movable object still makes joints
    EXPECT_EQ(jointCount(car), jointCount(object));

    // Slow on the ground it stays awake with its bits.
    auto floor = core->createCollisionBox({40, 1, 40}, {1, 1, 1}, 0x1, 0x10, nullptr, 0, true);
    floor->setPosition({0, -0.5, 0});
    dGeomID restingGeom = nullptr;
    auto resting = makeBoxBody({5, 0.49, 0}, 0x010, 0x057, &restingGeom);
    core->step(kDt, true);
    EXPECT_TRUE(resting->isEnabled());
    EXPECT_EQ(dGeomGetCollideBits(restingGeom), 0x057u);

    auto prop = makeGround(0x101, 0x104);
    prop->setPosition({0, 30, 0});
    auto visitor = makeBoxBody({0, 30.45, 0}, kCarBox, kCarCollide);
    core->step(kDt, true);
    EXPECT_GT(jointCount(visitor), 0);
    EXPECT_FALSE(prop->wasHit());
}

TEST(PhysicsCoreExperimentalContactTest, AddedContactPushesFarLessThanInTheRegularCore) {
    double push[2] = {};
    for (bool experimental : {false, true}) {
        SCOPED_TRACE(experimental);
        CorePtr core = makeCore(experimental);
        BodyPtr pushed(core->createRigidBody());
        pushed->setMassBox(1.0, 1.0, 1.0, 1.0);
        pushed->setPosition({0, 100, 0});
        BodyPtr free(core->createRigidBody());
        free->setMassBox(1.0, 1.0, 1.0, 1.0);
        free->setPosition({5, 100, 0});
        core->addContact({0, 99.5, 0}, {0, 1, 0}, 0.005, pushed.get(), nullptr);
        core->step(kDt, false);
        EXPECT_EQ(dBodyGetNumJoints(static_cast<RigidBodyODE*>(pushed.get())->getBody()), 0);
        push[experimental ? 1 : 0] = pushed->getLinearVelocity().y - free->getLinearVelocity().y;
    }
    EXPECT_GT(push[1], 0.0);
    EXPECT_LT(push[1], 0.25 * push[0]);
}

// ODE 0.16 aborts the process on a NaN or zero ray direction, so both cores keep such
// directions from it.
TEST(PhysicsCoreExperimentalRayTest, DegenerateDirectionsNeverReachOde) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (bool experimental : {false, true}) {
        SCOPED_TRACE(experimental);
        CorePtr core = makeCore(experimental);
        auto wall = core->createCollisionBox({1, 1, 1}, {1, 1, 1}, 0x2, 0xffff, nullptr, 0, true);
        wall->setPosition({5, 0, 0});

        for (const glm::dvec3& direction : {glm::dvec3(nan, -1, 0), glm::dvec3(-inf, -inf, 0)}) {
            RayCastResult result;
            core->rayCastWithLength(result, {0, 0, 0}, direction, 20.0, 0, false);
            EXPECT_FALSE(result.hit);
            EXPECT_EQ(result.distance, -1.0);
        }

        // A zero direction casts along x.
        RayCastResult result;
        core->rayCastWithLength(result, {0, 0, 0}, glm::dvec3(0.0), 20.0, 0, false);
        ASSERT_TRUE(result.hit);
        EXPECT_EQ(result.object, wall.get());
        EXPECT_NEAR(result.distance, 4.5, 1e-6);
        std::vector<RayCastResult> all;
        core->rayCastAll(all, {0, 0, 0}, glm::dvec3(0.0), 20.0, 0, false);
        EXPECT_EQ(all.size(), 1u);
    }
}

TEST(PhysicsCoreFactoryTest, ExperimentalFlagPicksTheExperimentalCore) {
    gflags::FlagSaver flags;
    for (bool experimental : {false, true}) {
        SCOPED_TRACE(experimental);
        FLAGS_use_experimental_ode = experimental;
        CapturedLog log;
        std::unique_ptr<IPhysicsCore, CoreDeleter> core(createPhysicsCore(true, nullptr));
        ASSERT_NE(core, nullptr);
        EXPECT_EQ(dynamic_cast<PhysicsCoreExperimental*>(core.get()) != nullptr, experimental);
        EXPECT_EQ(log.contains("Creating experimental PhysicsCore"), experimental);
        EXPECT_EQ(log.contains("Creating PhysicsCore"), !experimental);
    }
}

}  // namespace
}  // namespace qv::test
