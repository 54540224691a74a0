#include "qvPhysicsCoreODE/PhysicsCore.h"

#include "qvCommon/Timer.h"
#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/CollisionBoxODE.h"
#include "qvPhysicsCoreODE/CollisionCapsuleODE.h"
#include "qvPhysicsCoreODE/OdeLibrary.h"
#include "qvPhysicsCoreODE/RigidBodyODE.h"

namespace qv {

namespace {

// Single-precision constants of the tuned set-up, widened to double.
constexpr double kGravity = static_cast<double>(9.806f);  // m/s^2, along -y
constexpr double kErp = static_cast<double>(0.6f);
constexpr double kCfm = static_cast<double>(1e-7f);
constexpr double kContactMaxCorrectingVelocity = 3.0;  // m/s
constexpr double kStaticExtent = 40960.0;              // m, half-size of the static quadtree
constexpr int kQuadTreeDepth = 10;
constexpr double kCoreRayLength = 100.0;  // m

const dVector3 kStaticCentre = {0.0, 0.0, 0.0, 0.0};
const dVector3 kStaticExtents = {kStaticExtent, kStaticExtent, kStaticExtent, 0.0};

}  // namespace

PhysicsCore::PhysicsCore() : PhysicsCore("Creating PhysicsCore") {}

PhysicsCore::PhysicsCore(const char* creationMessage) : ownerThread(std::this_thread::get_id()) {
    getCategoryLogger(LogCategory::physics)->info(creationMessage);

    ensureOdeInitialised();
    initThread();

    world = dWorldCreate();
    dWorldSetGravity(world, 0.0, -kGravity, 0.0);

    dynamicContacts = dJointGroupCreate(0);
    staticContacts = dJointGroupCreate(0);
    externalContacts = dJointGroupCreate(0);
    currentContacts = dynamicContacts;

    dWorldSetERP(world, kErp);
    dWorldSetCFM(world, kCfm);
    dWorldSetContactMaxCorrectingVel(world, kContactMaxCorrectingVelocity);
    dWorldSetContactSurfaceLayer(world, 0.0);

    staticSpace = dQuadTreeSpaceCreate(nullptr, kStaticCentre, kStaticExtents, kQuadTreeDepth);
    bodySpace = dSimpleSpaceCreate(nullptr);

    coreRay = dCreateRay(nullptr, kCoreRayLength);
    dGeomRaySetFirstContact(coreRay, 1);
    dGeomRaySetBackfaceCull(coreRay, 1);

    dWorldSetDamping(world, 0.0, 0.0);
    dWorldSetQuickStepNumIterations(world, 30);
    dWorldSetQuickStepW(world, 1.4);

    // The world step runs on the calling thread.
    threading = dThreadingAllocateSelfThreadedImplementation();
    dWorldSetStepThreadingImplementation(world, dThreadingImplementationGetFunctions(threading), threading);
}

PhysicsCore::~PhysicsCore() {
    {
        auto lock = collisionLock();
        dGeomDestroy(coreRay);
        for (auto& [index, space] : bodySubspaces) {
            dSpaceDestroy(space);
        }
        dSpaceDestroy(bodySpace);
        for (auto& [index, space] : staticSubspaces) {
            dSpaceDestroy(space);
        }
        dSpaceDestroy(staticSpace);
    }
    dJointGroupDestroy(dynamicContacts);
    dJointGroupDestroy(staticContacts);
    dJointGroupDestroy(externalContacts);
    dWorldSetStepThreadingImplementation(world, nullptr, nullptr);
    dThreadingImplementationShutdownProcessing(threading);
    dThreadingFreeImplementation(threading);
    dWorldDestroy(world);
}

void PhysicsCore::clearContactGroups() {
    dJointGroupEmpty(staticContacts);
    dJointGroupEmpty(dynamicContacts);
}

bool PhysicsCore::initThread() { return dAllocateODEDataForThread(dAllocateMaskAll) != 0; }

void PhysicsCore::step(double dt, bool collide) {
    movedBodies.clear();

    const double collisionStart = getPerformanceTimeMs();
    if (collide || collisionPending) {
        if (collisionSkip > 0) {
            --collisionSkip;  // a pending request waits for the next pass
        } else {
            collisionPending = false;
            runCollisionPass(collide);
        }
    }
    stats.collisionTime.add(getPerformanceTimeMs() - collisionStart);

    {
        // The solver's shuffle draws from ODE's one stream: run it on this core's own seed,
        // so a world's results do not depend on the worlds stepped before it or beside it.
        auto randomLock = lockOdeRandomStream();
        dRandSetSeed(solverSeed);
        const double stepStart = getPerformanceTimeMs();
        dWorldQuickStep(world, dt);
        stats.stepTime.add(getPerformanceTimeMs() - stepStart);
        solverSeed = dRandGetSeed();
    }

    // Contacts added from outside act in exactly one step.
    dJointGroupEmpty(externalContacts);
    pairCount = 0;
}

void PhysicsCore::prepareStep() {
    auto lock = collisionLock();
    dSpaceClean(staticSpace);
}

bool PhysicsCore::isPhysicsThread() { return std::this_thread::get_id() == ownerThread; }

IRigidBody* PhysicsCore::createRigidBody() { return new RigidBodyODE(this, world); }

std::vector<IRigidBody*>& PhysicsCore::getMovedBodies() { return movedBodies; }

void PhysicsCore::release() { delete this; }

std::unique_ptr<CollisionBoxODE> PhysicsCore::createCollisionBox(const glm::dvec3& size, const glm::vec3& scale,
                                                                 uint32_t categoryBits, uint32_t collideBits,
                                                                 const SurfaceDef* surface, uint32_t spaceIndex,
                                                                 bool enable) {
    return std::make_unique<CollisionBoxODE>(this, size, scale, categoryBits, collideBits, surface, spaceIndex,
                                             enable);
}

std::unique_ptr<CollisionCapsuleODE> PhysicsCore::createCollisionCapsule(double radius, double length,
                                                                         const glm::vec3& scale,
                                                                         uint32_t categoryBits, uint32_t collideBits,
                                                                         const SurfaceDef* surface,
                                                                         uint32_t spaceIndex, bool enable) {
    return std::make_unique<CollisionCapsuleODE>(this, radius, length, scale, categoryBits, collideBits, surface,
                                                 spaceIndex, enable);
}

void PhysicsCore::setCollisionCallback(ICollisionCallback* callback) { collisionCallback = callback; }

const PhysicsCoreStats& PhysicsCore::getStats() { return stats; }

void PhysicsCore::setCollisionSkip(int32_t n) { collisionSkip = n; }

void PhysicsCore::forceCollision() { collisionPending = true; }

dSpaceID PhysicsCore::getSpace(uint32_t index) {
    if (index == 0) {
        return bodySpace;
    }
    auto lock = collisionLock();
    auto found = bodySubspaces.find(index);
    if (found != bodySubspaces.end()) {
        return found->second;
    }
    dSpaceID space = dSimpleSpaceCreate(bodySpace);
    bodySubspaces.emplace(index, space);
    return space;
}

dSpaceID PhysicsCore::getQuadTreeSpace(uint32_t index) {
    if (index == 0) {
        return staticSpace;
    }
    auto lock = collisionLock();
    auto found = staticSubspaces.find(index);
    if (found != staticSubspaces.end()) {
        return found->second;
    }
    dSpaceID space = dQuadTreeSpaceCreate(staticSpace, kStaticCentre, kStaticExtents, kQuadTreeDepth);
    staticSubspaces.emplace(index, space);
    return space;
}

void PhysicsCore::setWorldErpCfm(float erp, float cfm) {
    if (erp > 0.0f) {
        dWorldSetERP(world, erp);
    }
    if (cfm > 0.0f) {
        dWorldSetCFM(world, cfm);
    }
}

}  // namespace qv
