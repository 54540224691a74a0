// Construction, destruction, the physics thread and the fixed step of the physics world.

#include "qvPhysicsQX/PhysicsEngine.h"

#include "qvCommon/Fiber.h"
#include "qvCommon/JobQueue.h"
#include "qvCommon/Timer.h"
#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsQX/NetcarProjection.h"
#include "qvPhysicsQX/Track.h"
#include "qvPhysicsQX/ai/CarAwarenessPredictionManager.h"

#include <gflags/gflags.h>

#include <algorithm>
#include <cassert>
#include <thread>

DECLARE_bool(physics_no_collision_skip);

namespace qv {

namespace {

constexpr uint32_t kCollideEvery = 3;  // steps per collision pass asked of the back end

uint32_t logicalProcessorCount() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace

PhysicsEngine::PhysicsEngine(ResourceManager* resourceManager, bool noPrediction)
    : PhysicsEngine(resourceManager, noPrediction, nullptr) {}

PhysicsEngine::PhysicsEngine(ResourceManager* resourceManager, bool noPrediction, IPhysicsCore* physicsCore)
    : resourceManager(resourceManager), noPrediction(noPrediction) {
    auto& log = getCategoryLogger(LogCategory::physics);
    const uint32_t processors = logicalProcessorCount();
    log->info("LOGICAL CPU DETECTED: {}", processors);
    log->info("******** Ostrel Trevassi Physics Engine ********");

    core = physicsCore != nullptr ? physicsCore : createPhysicsCore(processors > 4, resourceManager);
    simTime = getTimeMs();
    core->setCollisionCallback(this);
    if (!noPrediction) predictionManager = std::make_unique<CarAwarenessPredictionManager>(resourceManager);
}

PhysicsEngine::~PhysicsEngine() {
    getCategoryLogger(LogCategory::physics)->info("Destroying PhysicsEngine");
    waitForJobs();
    // The motion output is hooked to a car: it goes before the cars.
    motionOutput.reset();
    // Cars hold bodies of the back end: they go first.
    cars.clear();
    // The track and the dynamic track hold colliders of the back end: they go before it.
    track.reset();
    dynamicTrack.reset();
    core->setCollisionCallback(nullptr);
    core->release();
    core = nullptr;
    jobQueue.reset();
}

void PhysicsEngine::initThread(const std::vector<uint64_t>& workerMasks) {
    auto& log = getCategoryLogger(LogCategory::physics);
    log->info("Initializing main physics thread for fibers");
    convertThreadToFiber();
    log->info("Initializing physicsJobQueue");
    std::unique_ptr<JobQueue> previous = std::move(jobQueue);
    jobQueue = std::make_unique<JobQueue>("Physics", workerMasks);
    previous.reset();  // joins the old workers
    jobCounter.exchange(0);
}

void PhysicsEngine::waitForJobs() {
    if (jobQueue != nullptr) {
        jobQueue->waitForCounter(&jobCounter);
    }
}

void PhysicsEngine::addPreStepCallback(uint64_t owner, PreStepCallback callback) {
    assert(callback);
    preStepCallbacks.push_back({owner, std::move(callback)});
}

void PhysicsEngine::addPostStepCallback(uint64_t owner, PostStepCallback callback) {
    assert(callback);
    postStepCallbacks.push_back({owner, std::move(callback)});
}

void PhysicsEngine::removeCallbacks(uint64_t owner) {
    std::erase_if(preStepCallbacks, [owner](const auto& entry) { return entry.owner == owner; });
    std::erase_if(postStepCallbacks, [owner](const auto& entry) { return entry.owner == owner; });
    std::erase_if(collisionListeners, [owner](const auto& entry) { return entry.owner == owner; });
}

void PhysicsEngine::step(float dt, double simTimeMs, double scheduledTime) {
    scheduledTimeMs = scheduledTime;
    simTime = simTimeMs;
    ++stepCounter;

    for (const auto& entry : preStepCallbacks) {
        entry.callback(dt);
    }

    core->prepareStep();
    if (track != nullptr) track->update(dt);

    const double carPhaseStart = getPerformanceTimeMs();
    runCarPhase(dt);
    lastCarPhaseMs = getPerformanceTimeMs() - carPhaseStart;

    collideStep = stepCounter % kCollideEvery == 0;
    core->step(static_cast<double>(dt), collideStep || FLAGS_physics_no_collision_skip);
    updateDynamicTrack();
    updateMotionOutput(dt);
    if (predictionManager != nullptr && !noPrediction) predictionManager->update(simTime);

    lastCoreStats = core->getStats();

    for (auto& car : cars) {
        car->postStep(dt);
    }
    postStepNetcars(dt);
    pruneCollisionRecords();
    for (const auto& entry : postStepCallbacks) {
        entry.callback(simTime);
    }
}

void PhysicsEngine::runCarPhase(float dt) {
    for (auto& car : cars) {
        car->preStepBegin();
        car->preStep(dt);
        std::vector<QueuedContact>& contacts = car->queuedContacts();
        for (const QueuedContact& contact : contacts) {
            core->addContact(contact.position, contact.normal, contact.depth, contact.bodyA, contact.bodyB);
        }
        contacts.clear();
    }
    for (NetcarProjection* netcar : netcars) {
        netcar->preStep(dt, simTime, this);
    }

    const double carDt = static_cast<double>(dt);
    const double time = simTime;
    IPhysicsCore* stepCore = core;
    // A single participant gains nothing from the queue. Before initThread there is no queue:
    // everything is stepped here rather than handed to nothing.
    if (cars.size() + netcars.size() > 1 && jobQueue != nullptr) {
        for (auto& car : cars) {
            IPhysicsCar* stepped = car.get();
            jobQueue->addJob(&jobCounter, [stepped, carDt](JobContext*) { stepped->step(carDt); });
        }
        for (NetcarProjection* netcar : netcars) {
            if (netcar->isRetired()) continue;
            jobQueue->addJob(&jobCounter,
                             [netcar, dt, time, stepCore](JobContext*) { netcar->step(dt, time, stepCore); });
        }
        jobQueue->waitForCounter(&jobCounter);
    } else {
        for (auto& car : cars) {
            car->step(carDt);
        }
        for (NetcarProjection* netcar : netcars) {
            if (!netcar->isRetired()) netcar->step(dt, time, stepCore);
        }
    }
}

void PhysicsEngine::postStepNetcars(float dt) {
    for (NetcarProjection* netcar : netcars) {
        // A remote car that could not be set up takes no further part.
        if (netcar->isRetired()) continue;
        netcar->postStep(dt, simTime, this);
        sampleDynamicTrack(*netcar);
    }
}

void PhysicsEngine::updateDynamicTrack() {
    if (dynamicTrack == nullptr) return;
    std::lock_guard<std::mutex> lock(dynamicTrack->updateMutex());
    for (auto& car : cars) {
        if (car->pendingDeposits.empty()) continue;
        dynamicTrack->applyDeposits(car->pendingDeposits);
        car->pendingDeposits.clear();
    }
    if (!pendingTrackDeposits.empty()) {
        dynamicTrack->applyDeposits(pendingTrackDeposits);
        pendingTrackDeposits.clear();
    }
    if (dynamicTrackActive) {
        if (dynamicTrack->simulateWater()) dynamicTrack->scanNextTile(*this);
        dynamicTrack->update(jobQueue.get(), &jobCounter);
    }
    airTemperature = static_cast<double>(dynamicTrack->climate().airTemperature);
}

}  // namespace qv
