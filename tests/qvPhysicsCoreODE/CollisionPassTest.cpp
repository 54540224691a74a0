#include "PhysicsCoreFixture.h"

#include "qvPhysicsCoreODE/CollisionBoxODE.h"
#include "qvPhysicsCoreODE/CollisionMeshODE.h"
#include "qvPhysicsCoreODE/HeightFieldODENew.h"
#include "qvPhysicsCoreODE/ICollisionCallback.h"
#include "qvPhysicsCoreODE/RigidBodyODE.h"

#include <cmath>
#include <vector>

namespace qv::test {
namespace {

constexpr double kDt = 0.003;
constexpr uint32_t kCarBox = 0x004;
constexpr uint32_t kCarCollide = 0x111;

class CollisionPassTest : public CollisionTestBase {
protected:
    void SetUp() override { core->setCollisionCallback(&callback); }

    // Drops a 1 m car box from 2 m onto flat ground at y = 0 for 9 s.
    void expectBoxComesToRestOn(ICollisionObject* ground);
};

TEST_F(CollisionPassTest, BoxDroppedOnTriangleMeshComesToRest) {
    auto ground = makeGround();
    expectBoxComesToRestOn(ground.get());
}

TEST_F(CollisionPassTest, BoxDroppedOnHeightFieldComesToRest) {
    const std::vector<float> heights(5 * 5, 0.0f);
    auto ground = core->createHeightFieldNew(heights.data(), SurfaceDef{}, 40.0, 5, 1.0, 0x1, 0x4, 0, {0, 0, 0},
                                             1.0f, 0.0f);
    ground->enable();
    expectBoxComesToRestOn(ground.get());
}

void CollisionPassTest::expectBoxComesToRestOn(ICollisionObject* ground) {
    auto body = makeBoxBody({0, 2, 0}, kCarBox, kCarCollide);
    for (int i = 0; i < 3000; ++i) {
        core->step(kDt, i % 3 == 0);
    }
    EXPECT_NEAR(body->getPosition().y, 0.5, 0.02);
    EXPECT_LT(glm::length(body->getLinearVelocity()), 0.05);
    EXPECT_LT(glm::length(body->getAngularVelocity()), 0.05);
    ASSERT_FALSE(callback.contacts.empty());
    for (const auto& contact : callback.contacts) {
        EXPECT_TRUE(contact.boxOnGround);
        EXPECT_FALSE(contact.flag);
        EXPECT_EQ(contact.bodyA, body.get());
        EXPECT_EQ(contact.bodyB, nullptr);
        EXPECT_EQ(contact.objectB, ground);
    }
}

TEST_F(CollisionPassTest, BoxOnGroundDropsContactsOffTheBodysUpAxis) {
    auto ground = makeGround();
    // Lying on its side: the ground normal runs along the body's x axis.
    auto body = makeBoxBody({0, 0.45, 0}, kCarBox, kCarCollide);
    body->setOrientation(glm::angleAxis(1.5707964f, glm::vec3(0, 0, 1)));
    core->step(kDt, true);
    EXPECT_GT(core->getStats().contactsGenerated, 0);
    EXPECT_EQ(core->getStats().pairsTested, 1);
    EXPECT_TRUE(callback.contacts.empty());
    EXPECT_EQ(jointCount(body), 0);

    body->setOrientation(glm::quat(1, 0, 0, 0));
    body->setPosition({0, 0.45, 0});
    core->step(kDt, true);
    EXPECT_FALSE(callback.contacts.empty());
    EXPECT_EQ(jointCount(body), static_cast<int>(callback.contacts.size()));
}

TEST_F(CollisionPassTest, BitsMustMatchBothWays) {
    auto ground = makeGround(0x1, 0x0);  // accepts nothing
    auto body = makeBoxBody({0, 0.45, 0}, kCarBox, kCarCollide);
    core->step(kDt, true);
    EXPECT_EQ(core->getStats().pairsTested, 0);
    EXPECT_EQ(core->getStats().contactsGenerated, 0);
    EXPECT_TRUE(callback.contacts.empty());
    EXPECT_EQ(jointCount(body), 0);
}

TEST_F(CollisionPassTest, OverlapAndIgnoreCategoriesMakeNoJoint) {
    struct Case {
        uint32_t category;
        size_t overlaps;
    };
    for (const Case c : {Case{0x040, 1}, Case{0x080, 0}}) {
        SCOPED_TRACE(c.category);
        callback = {};
        auto trigger = core->createCollisionBox({4, 4, 4}, {1, 1, 1}, c.category, 0x4, nullptr, 0, true);
        auto body = makeBoxBody({0, 0, 0}, kCarBox, 0x1ff);
        core->step(kDt, true);
        EXPECT_GT(core->getStats().contactsGenerated, 0);
        EXPECT_EQ(callback.overlaps.size(), c.overlaps);
        EXPECT_TRUE(callback.contacts.empty());
        EXPECT_EQ(jointCount(body), 0);
        if (c.overlaps == 1) {
            EXPECT_EQ(callback.overlaps[0].bodyA, body.get());
            EXPECT_EQ(callback.overlaps[0].objectB, trigger.get());
            EXPECT_EQ(callback.overlaps[0].bodyB, nullptr);
        }
    }
}

TEST_F(CollisionPassTest, CarBoxWakesAMovableObjectWithoutAJoint) {
    dGeomID objectGeom = nullptr;
    auto object = makeBoxBody({0, 10, 0}, 0x010, 0x004, &objectGeom);
    object->setEnabled(false);
    auto car = makeBoxBody({0.8, 10, 0}, kCarBox, kCarCollide);
    core->step(kDt, true);
    EXPECT_TRUE(object->isEnabled());
    EXPECT_EQ(dGeomGetCollideBits(objectGeom), 0x057u);
    EXPECT_EQ(jointCount(object), 0);
    EXPECT_EQ(jointCount(car), 0);
    EXPECT_FALSE(callback.contacts.empty());
}

TEST_F(CollisionPassTest, MovableObjectOnTheGroundGoesToRest) {
    auto ground = core->createCollisionBox({40, 1, 40}, {1, 1, 1}, 0x1, 0x10, nullptr, 0, true);
    ground->setPosition({0, -0.5, 0});
    dGeomID objectGeom = nullptr;
    auto object = makeBoxBody({0, 0.49, 0}, 0x010, 0x057, &objectGeom);
    core->step(kDt, true);
    EXPECT_EQ(dGeomGetCollideBits(objectGeom), 0x004u);
    EXPECT_FALSE(object->isEnabled());

    // A moving object stays awake.
    dGeomID movingGeom = nullptr;
    auto moving = makeBoxBody({5, 0.49, 0}, 0x010, 0x057, &movingGeom);
    moving->setLinearVelocity({1, 0, 0});
    core->step(kDt, true);
    EXPECT_EQ(dGeomGetCollideBits(movingGeom), 0x057u);
    EXPECT_TRUE(moving->isEnabled());
}

TEST_F(CollisionPassTest, SpecialContactMarksAHitMesh) {
    auto prop = makeGround(0x101, 0x104);
    auto body = makeBoxBody({0, 0.45, 0}, kCarBox, kCarCollide);
    core->step(kDt, true);
    EXPECT_TRUE(prop->wasHit());
    EXPECT_FALSE(callback.contacts.empty());

    auto untouched = makeGround(0x101, 0x104);
    untouched->setPosition({0, 50, 0});
    core->step(kDt, true);
    EXPECT_FALSE(untouched->wasHit());
}

TEST_F(CollisionPassTest, ContactsKeepTheNextStepColliding) {
    auto ground = makeGround();
    auto body = makeBoxBody({0, 0.45, 0}, kCarBox, kCarCollide);
    core->step(kDt, true);
    EXPECT_EQ(core->getCollisionPassCount(), 1);
    core->step(kDt, false);
    EXPECT_EQ(core->getCollisionPassCount(), 2);

    body->setPosition({0, 30, 0});
    core->step(kDt, false);  // pending from the last pass: runs, finds nothing
    core->step(kDt, false);
    EXPECT_EQ(core->getCollisionPassCount(), 3);
}

TEST_F(CollisionPassTest, StaticContactsRenewOnEveryPassBodyContactsOnlyOnFullOnes) {
    auto ground = makeGround();
    auto lower = makeBoxBody({0, 0.45, 0}, kCarBox, kCarCollide | kCarBox);
    auto upper = makeBoxBody({0, 1.4, 0}, kCarBox, kCarCollide | kCarBox);
    core->step(kDt, true);
    const int upperJoints = jointCount(upper);
    EXPECT_GT(upperJoints, 0);
    upper->setPosition({0, 10, 0});
    core->step(kDt, false);  // the body-against-body joints of the full pass stay
    EXPECT_EQ(jointCount(upper), upperJoints);
    core->step(kDt, true);
    EXPECT_EQ(jointCount(upper), 0);
}

TEST_F(CollisionPassTest, SubSpacesAreCollidedButNotWithinThemselves) {
    const glm::dvec3 vertices[] = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
    const int32_t indices[] = {0, 1, 2, 0, 2, 3};
    auto ground = core->createCollisionMeshFromArrays(vertices, 4, indices, 6, {1, 1, 1}, 0x1, 0x4, nullptr, 3,
                                                      nullptr, 0, true);
    const uint32_t bits = kCarCollide | kCarBox;
    BodyPtr first = makeBody({0, 0.45, 0});
    first->addCollisionBox({0, 0, 0}, {1, 1, 1}, 0.0f, kCarBox, bits, 2, true);
    BodyPtr second = makeBody({0, 1.4, 0});  // overlaps the first
    second->addCollisionBox({0, 0, 0}, {1, 1, 1}, 0.0f, kCarBox, bits, 2, true);
    core->step(kDt, true);
    EXPECT_EQ(core->getStats().pairsTested, 1);  // only the lower box against the ground
    EXPECT_GT(jointCount(first), 0);
    EXPECT_EQ(jointCount(second), 0);
}

TEST_F(CollisionPassTest, AddedContactActsForOneStep) {
    auto pushed = makeBody({0, 100, 0});
    auto free = makeBody({5, 100, 0});
    core->addContact({0, 99.5, 0}, {0, 1, 0}, 0.05, pushed.get(), nullptr);
    EXPECT_EQ(jointCount(pushed), 1);
    core->step(kDt, false);
    EXPECT_EQ(jointCount(pushed), 0);
    EXPECT_GT(pushed->getLinearVelocity().y, free->getLinearVelocity().y);
    EXPECT_TRUE(callback.contacts.empty());
    EXPECT_EQ(core->getCollisionPassCount(), 0);

    // Afterwards it falls like the free body again.
    const double gap = pushed->getLinearVelocity().y - free->getLinearVelocity().y;
    core->step(kDt, false);
    EXPECT_NEAR(pushed->getLinearVelocity().y - free->getLinearVelocity().y, gap, 1e-12);

    // Between two bodies.
    core->addContact({2.5, 100, 0}, {1, 0, 0}, 0.01, pushed.get(), free.get());
    EXPECT_EQ(jointCount(pushed), 1);
    EXPECT_EQ(jointCount(free), 1);
    core->step(kDt, false);
    EXPECT_EQ(jointCount(free), 0);
}

}  // namespace
}  // namespace qv::test
