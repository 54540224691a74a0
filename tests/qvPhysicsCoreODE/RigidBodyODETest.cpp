#include "PhysicsCoreFixture.h"

#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsCoreODE/RigidBodyODE.h"

#include <glm/gtc/constants.hpp>

#include <barrier>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qv::test {
namespace {

using RigidBodyODETest = PhysicsCoreTestBase;

void expectVecNear(const glm::dvec3& actual, const glm::dvec3& expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Half-extents of a geom's world bounding box.
glm::dvec3 halfExtents(dGeomID geom) {
    dReal aabb[6];
    dGeomGetAABB(geom, aabb);
    return {(aabb[1] - aabb[0]) / 2, (aabb[3] - aabb[2]) / 2, (aabb[5] - aabb[4]) / 2};
}

TEST_F(RigidBodyODETest, BoxTurnedAboutXAndCapsuleStandingAlongY) {
    BodyPtr body = makeBody();
    dGeomID box = body->addCollisionBox({0, 0, 0}, {1, 2, 3}, glm::half_pi<float>(), 0x4, 0x1, 0, true);
    // The 2 m edge now runs along z and the 3 m edge along -y.
    expectVecNear(halfExtents(box), {0.5, 1.5, 1.0}, 1e-5);
    const dReal* r = dGeomGetRotation(box);
    EXPECT_NEAR(r[1 * 4 + 2], -1.0, 1e-6);  // local z maps to world -y

    dGeomID capsule = body->addCollisionCapsule({0, 1, 0}, glm::quat(1, 0, 0, 0), 0.5, 2.0, 0x4, 0x1, 0, true);
    expectVecNear(halfExtents(capsule), {0.5, 1.5, 0.5}, 1e-5);
    expectVecNear(toDvec3(dGeomGetPosition(capsule)), {0, 1, 0});
    EXPECT_EQ(dGeomGetData(capsule), nullptr);
    EXPECT_EQ(dGeomGetCategoryBits(capsule), 0x4u);
    EXPECT_EQ(dGeomGetCollideBits(capsule), 0x1u);

    body->setPrimitiveCollideBits(0x10);
    EXPECT_EQ(dGeomGetCollideBits(box), 0x10u);
    EXPECT_EQ(dGeomGetCollideBits(capsule), 0x10u);
}

TEST_F(RigidBodyODETest, FramesAndVelocitiesFollowTheRotation) {
    BodyPtr body = makeBody({1, 2, 3});
    // A quarter turn about y: local z points along world x.
    body->setOrientation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    body->setLinearVelocity({10, 0, 0});
    expectVecNear(body->getLocalLinearVelocity(), {0, 0, 10}, 1e-5);
    expectVecNear(body->localToWorld({0, 0, 1}), {2, 2, 3}, 1e-6);
    expectVecNear(body->worldToLocal({2, 2, 3}), {0, 0, 1}, 1e-6);

    const Matrix44d transform = body->getTransform();
    expectVecNear(getAxisZ(transform), {1, 0, 0}, 1e-6);
    expectVecNear(getTranslation(transform), {1, 2, 3});

    // The transform fed back as a rotation gives the same orientation.
    BodyPtr other = makeBody();
    other->setRotation(transform);
    const glm::quat a = body->getOrientation();
    const glm::quat b = other->getOrientation();
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-6f);
}

TEST_F(RigidBodyODETest, MassSurvivesAKinematicSpell) {
    BodyPtr body = makeBody();
    body->setMassBox(1200.0, 1.8, 1.2, 4.5);
    const glm::dvec3 inertia = body->getInertia();
    EXPECT_NEAR(inertia.x, 1200.0 / 12.0 * (1.2 * 1.2 + 4.5 * 4.5), 1e-6);

    body->setKinematic(true);
    body->setKinematic(false);
    EXPECT_DOUBLE_EQ(body->getMass(), 1200.0);
    expectVecNear(body->getInertia(), inertia);
}

TEST_F(RigidBodyODETest, BodiesPlacedFromEightThreadsKeepTheirSpacesWhole) {
    // As remote cars placed from their step jobs: each body has a box in the shared space and
    // a mesh in a sub-space of its own; placing marks them dirty, which reorders the lists.
    constexpr int kThreads = 8;
    const glm::dvec3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const int32_t indices[] = {0, 1, 2};
    std::vector<BodyPtr> bodies;
    for (int i = 0; i < kThreads; ++i) {
        bodies.push_back(makeBody({4.0 * i, 1.0, 0.0}));
        bodies.back()->addCollisionBox({0, 0, 0}, {1, 1, 1}, 0.0f, 0x4, 0x4, 0, true);
        bodies.back()->addCollisionMesh(vertices, 3, indices, 3, Matrix44(1.0f), 0x8, 0x54,
                                        static_cast<uint32_t>(i + 1), true);
    }
    // Every round the pass cleans the geoms, then all threads place their body at once: the
    // first placement after a pass is the one that moves a geom in its space's list.
    std::barrier round(kThreads, [this]() noexcept { core->step(0.003, true); });
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([this, &bodies, &round, i] {
            core->initThread();
            for (int n = 0; n < 2000; ++n) {
                const double x = 4.0 * i + 0.001 * (n % 100);
                bodies[static_cast<size_t>(i)]->setPosition({x, 1.0, 0.0});
                bodies[static_cast<size_t>(i)]->setOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                round.arrive_and_wait();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    // The shared space holds every box and every sub-space, each once.
    std::set<dGeomID> members;
    dSpaceID shared = core->getSpace(0);
    for (int g = 0; g < geomCount(shared); ++g) members.insert(dSpaceGetGeom(shared, g));
    EXPECT_EQ(geomCount(shared), 2 * kThreads);
    EXPECT_EQ(members.size(), static_cast<size_t>(2 * kThreads));
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(geomCount(core->getSpace(static_cast<uint32_t>(i + 1))), 1) << i;
    }
    core->step(0.003, true);  // the pass walks every list
}

TEST_F(RigidBodyODETest, MeshesJoinTheirSpaceOnlyWhenAskedAndOnlyOnce) {
    BodyPtr body = makeBody();
    const glm::dvec3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const int32_t indices[] = {0, 1, 2};
    body->addCollisionMesh(vertices, 3, indices, 3, Matrix44(1.0f), 0x8, 0x54, 5, false);
    dSpaceID space = core->getSpace(5);
    EXPECT_EQ(geomCount(space), 0);

    body->addCollidersToSpaces();
    body->addCollidersToSpaces();
    EXPECT_EQ(geomCount(space), 1);
    body->removeCollidersFromSpaces();
    EXPECT_EQ(geomCount(space), 0);

    ASSERT_EQ(body->getCollisionMeshCount(), 1u);
    EXPECT_EQ(body->getCollisionMeshCategoryBits(0), 0x8u);
    EXPECT_EQ(body->getCollisionMeshCategoryBits(1), 0u);
    EXPECT_EQ(body->getCollisionMeshCollideBits(1), 0u);
    // Setting past the end is a caller's mistake and must not write outside the list.
    EXPECT_THROW(body->setCollisionMeshCategoryBits(1, 0x2), std::out_of_range);
    EXPECT_THROW(body->setCollisionMeshCollideBits(1, 0x2), std::out_of_range);

    // The mesh's collider keeps the bits it was attached with.
    body->setCollisionMeshCategoryBits(0, 0x100);
    EXPECT_EQ(body->getCollisionMeshCategoryBits(0), 0x100u);
    body->addCollidersToSpaces();
    auto* data = static_cast<ICollisionObject*>(dGeomGetData(dSpaceGetGeom(space, 0)));
    auto* collider = static_cast<RBCollisionMesh*>(data);
    EXPECT_EQ(collider->getCategoryBits(), 0x8u);
    EXPECT_EQ(collider->getOwner(), body.get());
    EXPECT_EQ(collider->getSurface({0, 0, 0}), nullptr);
}

TEST_F(RigidBodyODETest, MovedBodiesGoToTheirOwnCoreWhenTwoCoresLive) {
    BodyPtr body = makeBody();
    body->setMovedNotification(true);
    std::unique_ptr<PhysicsCore, CoreDeleter> newerCore(new PhysicsCore());
    BodyPtr newerBody(newerCore->createRigidBody());

    core->step(0.003, false);
    newerCore->step(0.003, false);
    ASSERT_EQ(core->getMovedBodies().size(), 1u);
    EXPECT_EQ(core->getMovedBodies()[0], body.get());
    EXPECT_TRUE(newerCore->getMovedBodies().empty());
}

TEST_F(RigidBodyODETest, MalformedMeshIsRefusedAndLeavesTheBodyAsItWas) {
    BodyPtr body = makeBody();
    const glm::dvec3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    struct Case {
        const char* what;
        std::vector<int32_t> indices;
    };
    const Case cases[] = {
        {"index past the vertices", {0, 1, 3}},
        {"negative index", {0, -1, 2}},
        {"not whole triangles", {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(body->addCollisionMesh(vertices, 3, c.indices.data(), static_cast<int32_t>(c.indices.size()),
                                            Matrix44(1.0f), 0x8, 0x54, 0, true),
                     DataException);
    }
    EXPECT_EQ(body->getCollisionMeshCount(), 0u);
    EXPECT_EQ(geomCount(core->getSpace(0)), 0);
}

TEST_F(RigidBodyODETest, DriveAtTheTargetOnlyCarriesTheWeight) {
    BodyPtr body = makeBody({3, 4, 5});
    body->setMassBox(200.0, 1, 1, 1);
    auto* odeBody = static_cast<RigidBodyODE*>(body.get());
    BodyTargetState target;
    target.position = {3, 4, 5};
    odeBody->driveTowards(target, 10, 2, 10, 2, 1e6, 1e6);
    expectVecNear(toDvec3(dBodyGetForce(odeBody->getBody())), {0, 200.0 * static_cast<double>(9.806f), 0}, 1e-9);
    expectVecNear(toDvec3(dBodyGetTorque(odeBody->getBody())), {0, 0, 0}, 1e-9);

    // Far from the target the pull is capped.
    body->resetMotion();
    target.position = {1003, 4, 5};
    odeBody->driveTowards(target, 10, 2, 10, 2, 500.0, 1e6);
    expectVecNear(toDvec3(dBodyGetForce(odeBody->getBody())), {500.0, 200.0 * static_cast<double>(9.806f), 0}, 1e-9);
}

}  // namespace
}  // namespace qv::test
