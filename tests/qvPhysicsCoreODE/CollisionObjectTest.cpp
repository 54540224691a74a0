#include "PhysicsCoreFixture.h"

#include "qvPhysicsCoreODE/CollisionBoxODE.h"
#include "qvPhysicsCoreODE/CollisionCapsuleODE.h"

#include <glm/gtc/constants.hpp>

namespace qv::test {
namespace {

using CollisionObjectTest = PhysicsCoreTestBase;

void expectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    // ODE rebuilds the quaternion from the matrix, so it may come back negated.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-6f);
}

TEST_F(CollisionObjectTest, EnableAndDisableAddAndRemoveTheGeomOnce) {
    auto box = core->createCollisionBox({1, 1, 1}, {1, 1, 1}, 0x2, 0x4, nullptr, 4, false);
    dSpaceID space = core->getQuadTreeSpace(4);
    EXPECT_EQ(geomCount(space), 0);
    box->enable();
    box->enable();
    EXPECT_EQ(geomCount(space), 1);
    box->disable();
    box->disable();
    EXPECT_EQ(geomCount(space), 0);
    box->enable();
    EXPECT_EQ(geomCount(space), 1);
    EXPECT_EQ(dGeomGetSpace(box->getGeom()), space);

    auto enabledAtBirth = core->createCollisionCapsule(0.5, 1, {1, 1, 1}, 0x2, 0x4, nullptr, 0, true);
    EXPECT_EQ(dGeomGetSpace(enabledAtBirth->getGeom()), core->getQuadTreeSpace(0));
    EXPECT_TRUE(enabledAtBirth->isEnabled());
}

TEST_F(CollisionObjectTest, CarriesItsOwnSurfaceBitsAndGeomData) {
    SurfaceDef kerb;
    kerb.surfaceType = 2;
    kerb.gripMod = 0.9f;
    auto box = core->createCollisionBox({1, 1, 1}, {1, 1, 1}, 0x2, 0x4, &kerb, 0, true);
    kerb.gripMod = 0.1f;  // a copy was taken

    const SurfaceDef* surface = box->getSurface({0, 0, 0});
    EXPECT_EQ(box->getSurface({1e4, -3, 7}), surface);
    EXPECT_EQ(surface->surfaceType, 2);
    EXPECT_EQ(surface->gripMod, 0.9f);
    EXPECT_EQ(box->getCategoryBits(), 0x2u);
    EXPECT_EQ(box->getCollideBits(), 0x4u);
    EXPECT_EQ(dGeomGetData(box->getGeom()), static_cast<ICollisionObject*>(box.get()));

    auto plain = core->createCollisionBox({1, 1, 1}, {1, 1, 1}, 0x2, 0x4, nullptr, 0, true);
    EXPECT_EQ(plain->getSurface({0, 0, 0})->vibrationLength, 1.5f);
    EXPECT_EQ(plain->getVertexValue(0, {0, 0, 0}), glm::vec4(0.0f));
    EXPECT_FALSE(plain->wasHit());
}

TEST_F(CollisionObjectTest, ShapesTakeTheirScale) {
    auto box = core->createCollisionBox({2, 1, 4}, {1, 2, 0.5f}, 0x2, 0x4, nullptr, 0, false);
    dVector3 sides;
    dGeomBoxGetLengths(box->getGeom(), sides);
    EXPECT_EQ(toDvec3(sides), glm::dvec3(2, 2, 2));

    // Scale signs do not matter; the larger of x and z scales the radius.
    auto capsule = core->createCollisionCapsule(0.5, 2, {2, 3, -4}, 0x2, 0x4, nullptr, 0, false);
    dReal radius = 0;
    dReal length = 0;
    dGeomCapsuleGetParams(capsule->getGeom(), &radius, &length);
    EXPECT_EQ(radius, 2.0);
    EXPECT_EQ(length, 6.0);
}

TEST_F(CollisionObjectTest, PoseRoundTripsAndCapsulesStandUpright) {
    const glm::quat turned = glm::normalize(glm::quat(0.9f, 0.1f, -0.3f, 0.2f));
    auto box = core->createCollisionBox({1, 1, 1}, {1, 1, 1}, 0x2, 0x4, nullptr, 0, true);
    box->setPosition({10, 20, -30});
    box->setRotation(turned);
    EXPECT_EQ(box->getPosition(), glm::dvec3(10, 20, -30));
    expectSameRotation(box->getRotation(), turned);

    auto capsule = core->createCollisionCapsule(0.5, 2, {1, 1, 1}, 0x2, 0x4, nullptr, 0, true);
    expectSameRotation(capsule->getRotation(), glm::quat(1, 0, 0, 0));
    dReal aabb[6];
    dGeomGetAABB(capsule->getGeom(), aabb);
    EXPECT_NEAR(aabb[3] - aabb[2], 3.0, 1e-6);  // the 2 m straight part plus the caps stand along y

    capsule->setRotation(turned);
    expectSameRotation(capsule->getRotation(), turned);
}

}  // namespace
}  // namespace qv::test
