// Cars, track and collisions of the physics world: registration, the back end's contact and
// overlap notifications, the cars' collision events, the dynamic-track marks of the cars,
// their states and their AI behaviours.

#include "qvPhysicsQX/PhysicsEngine.h"

#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsQX/NetcarProjection.h"
#include "qvPhysicsQX/SlipStream.h"
#include "qvPhysicsQX/Track.h"
#include "qvPhysicsQX/ai/AISplineRecorder.h"
#include "qvPhysicsQX/ai/CarAwarenessPredictionManager.h"

#include "LogicScene.pb.h"
#include "TrackData.pb.h"

#include <gflags/gflags.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <filesystem>

DECLARE_bool(override_car_stance);

namespace qv {

namespace {

// A copy of a contact or overlap whose first body is a car's when only the second was.
template <typename Info>
Info carBodyFirst(const Info& info, const std::vector<std::unique_ptr<IPhysicsCar>>& cars) {
    auto isCarBody = [&cars](const IRigidBody* body) {
        return body != nullptr &&
               std::any_of(cars.begin(), cars.end(), [body](const auto& car) { return car->getBody() == body; });
    };
    Info ordered = info;
    if (!isCarBody(info.bodyA) && isCarBody(info.bodyB)) {
        std::swap(ordered.bodyA, ordered.bodyB);
        std::swap(ordered.objectA, ordered.objectB);
    }
    return ordered;
}

// Each car whose body is one of the two.
template <typename Info, typename Notify>
void forEachCarOf(const Info& ordered, const std::vector<std::unique_ptr<IPhysicsCar>>& cars, Notify notify) {
    for (const auto& car : cars) {
        IRigidBody* body = car->getBody();
        if (body != nullptr && (body == ordered.bodyA || body == ordered.bodyB)) notify(*car);
    }
}

constexpr double kCollisionMergeMs = 100.0;  // a like event closer than this to a passed one is dropped

// Where the wheels touch the dynamic track, body frame (x left, z forward), m; wheel order.
const std::array<glm::dvec3, IPhysicsCar::kWheels> kWheelContacts = {
    glm::dvec3(0.7, 0.0, 1.3), glm::dvec3(-0.7, 0.0, 1.3), glm::dvec3(0.7, 0.0, -1.3), glm::dvec3(-0.7, 0.0, -1.3)};
constexpr float kWheelSampleStep = 0.003f;  // s, the time step of every wheel sample
constexpr float kScatterLimit = 1.4f;       // m, largest scatter of a wheel contact on each axis

// One wheel's marks: moves its trace on to the contact and appends the deposits along the
// way. trail is scratch space, reused across wheels.
void markWheel(const DynamicTrack& track, const Vector3& contact, const Vector3& velocity, float wheelSpeed,
               float slip, DynamicTrackContactTrace& trace, std::vector<DynamicTrackTrailSample>& trail,
               std::vector<DynamicTrackDeposit>& deposits) {
    DynamicTrackWheelSample sample;
    sample.contactPoint = contact;
    sample.velocity = velocity;
    sample.wheelSpeed = wheelSpeed;
    sample.timeStep = kWheelSampleStep;
    sample.ndSlip = slip;
    const DynamicTrackContactTrace previous = trace;
    trail.clear();
    track.sampleWheel(sample, previous, trail, trace);
    for (const DynamicTrackTrailSample& point : trail) {
        track.addDeposit(point.point, point.rubber, point.wetnessRemoval, deposits);
    }
}

}  // namespace

IPhysicsCar* PhysicsEngine::addCar(std::unique_ptr<IPhysicsCar> car) {
    assert(car != nullptr);
    IPhysicsCar* added = car.get();
    cars.push_back(std::move(car));

    if (predictionManager != nullptr && !noPrediction && added->awareness != nullptr) {
        // The prediction finds the data by the id it carries.
        added->awareness->carId = added->carId;
        predictionManager->addCar(added->awareness);
        awarenessByCar[added->carId] = added->awareness;
    }
    added->scatterRandom.seed(random());
    added->scatter.reset();
    added->getCollisionHandlers().subscribe(this, [this](const OnCollisionEvent& event) { onCollisionEvent(event); });
    return added;
}

void PhysicsEngine::removeCar(IPhysicsCar* car) {
    waitForJobs();
    releaseFocusedCar(car);
    if (predictionManager != nullptr && car != nullptr) predictionManager->removeCar(car->carId);
    std::erase_if(cars, [car](const std::unique_ptr<IPhysicsCar>& owned) { return owned.get() == car; });
}

void PhysicsEngine::addNetcar(NetcarProjection* netcar) {
    assert(netcar != nullptr);
    netcars.push_back(netcar);
}

void PhysicsEngine::removeNetcar(NetcarProjection* netcar) {
    waitForJobs();
    std::erase(netcars, netcar);
}

void PhysicsEngine::addSlipStream(std::shared_ptr<SlipStream> slipStream) {
    if (slipStream != nullptr) slipStreams.push_back(std::move(slipStream));
}

IPhysicsCar* PhysicsEngine::findCarByBody(const IRigidBody* body) const {
    if (body == nullptr) return nullptr;
    for (const auto& car : cars) {
        if (car->getBody() == body) return car.get();
    }
    return nullptr;
}

void PhysicsEngine::loadTrack(const TrackContentData& content, const std::vector<std::string>& options,
                              bool noPredictionValue) {
    // The old track goes only once the new one stands.
    std::unique_ptr<Track> previous = std::make_unique<Track>(this, content, options);
    track.swap(previous);
    previous.reset();

    if (predictionManager != nullptr && track->getAISplineRecorder() != nullptr) {
        AISplineRecorder* recorder = track->getAISplineRecorder();
        setPredictionSplines(recorder->getIdealLine(), recorder->getSecondLine());
    }
    noPrediction = noPredictionValue;

    if (content.track_data_path().empty()) return;
    if (resourceManager == nullptr) {
        throw ResourceException(fmt::format("No resource manager to load the track data {}", content.track_data_path()));
    }
    std::shared_ptr<TrackData> loaded =
        resourceManager->loadMessage<TrackData>(std::filesystem::path(content.track_data_path()));
    // The cache shares its message: the world keeps a copy of its own.
    trackData = std::make_shared<const TrackData>(*loaded);
    trackAltitude = trackData->track_altitude_m();
}

void PhysicsEngine::setPredictionSplines(std::shared_ptr<AISpline> first, std::shared_ptr<AISpline> second) {
    if (predictionManager != nullptr) predictionManager->setSplines(std::move(first), std::move(second));
}

float PhysicsEngine::getPredictionLoad() const {
    return predictionManager != nullptr ? predictionManager->getLoadRatio() : 0.0f;
}

CarAwarenessData* PhysicsEngine::getCarAwareness(const Guid& carId) const {
    auto found = awarenessByCar.find(carId);
    return found != awarenessByCar.end() ? found->second.get() : nullptr;
}

void PhysicsEngine::onCollision(const CollisionContactInfo& info) {
    const CollisionContactInfo ordered = carBodyFirst(info, cars);
    forEachCarOf(ordered, cars, [&](IPhysicsCar& car) { car.onCollision(ordered); });
    if (ordered.bodyA != nullptr && ordered.bodyB != nullptr) {
        ordered.bodyA->collisionMarker = 1.0f;
        ordered.bodyB->collisionMarker = 1.0f;
    }
}

void PhysicsEngine::onOverlap(const OverlapInfo& info) {
    const OverlapInfo ordered = carBodyFirst(info, cars);
    forEachCarOf(ordered, cars, [&](IPhysicsCar& car) { car.onOverlap(ordered); });
}

void PhysicsEngine::addCollisionListener(uint64_t owner, CollisionListener listener) {
    assert(listener);
    collisionListeners.push_back({owner, std::move(listener)});
}

void PhysicsEngine::onCollisionEvent(const OnCollisionEvent& event) {
    const IPhysicsCar* other = findCarByBody(event.otherBody);
    const bool hasOtherCar = other != nullptr;
    const Guid otherCarId = hasOtherCar ? other->carId : Guid{};

    for (const CarCollisionRecord& record : collisionRecords) {
        const bool like = record.carId == event.carId && record.colliderGroup == event.colliderGroup &&
                          record.hasOtherCar == hasOtherCar && (!hasOtherCar || record.otherCarId == otherCarId);
        if (like && simTime - record.time < kCollisionMergeMs) return;
    }
    collisionRecords.push_back({simTime, event.carId, otherCarId, hasOtherCar, event.colliderGroup});

    CarCollisionListenerEvent listenerEvent;
    static_cast<OnCollisionEvent&>(listenerEvent) = event;
    listenerEvent.otherCarId = otherCarId;
    listenerEvent.hasOtherCar = hasOtherCar;
    for (const auto& entry : collisionListeners) {
        entry.callback(listenerEvent);
    }
}

void PhysicsEngine::sampleDynamicTrack(IPhysicsCar* car) {
    IRigidBody* body = car != nullptr ? car->getBody() : nullptr;
    if (dynamicTrack == nullptr || body == nullptr) return;

    const bool scatterContacts = dynamicTrack->parameters().use_ai_tyre_noise;
    const glm::dvec3 axisX = body->vectorToWorld(glm::dvec3(1.0, 0.0, 0.0));
    const glm::dvec3 axisBack = body->vectorToWorld(glm::dvec3(0.0, 0.0, -1.0));
    const Vector3 velocity(body->getLinearVelocity());

    std::vector<DynamicTrackTrailSample> trail;
    for (int wheel = 0; wheel < IPhysicsCar::kWheels; ++wheel) {
        glm::dvec3 point = body->localToWorld(kWheelContacts[wheel]);
        if (scatterContacts) {
            const float lateral = std::clamp(car->scatter(car->scatterRandom), -kScatterLimit, kScatterLimit);
            const float longitudinal = std::clamp(car->scatter(car->scatterRandom), -kScatterLimit, kScatterLimit);
            point += static_cast<double>(lateral) * axisX + static_cast<double>(longitudinal) * axisBack;
        }
        markWheel(*dynamicTrack, Vector3(point), velocity, car->wheelSpeed[wheel], car->wheelSlip[wheel],
                  car->wheelTraces[wheel], trail, car->pendingDeposits);
    }
}

void PhysicsEngine::sampleDynamicTrack(NetcarProjection& netcar) {
    if (dynamicTrack == nullptr) return;
    const CarPhysicsState& state = netcar.getState();
    std::vector<DynamicTrackContactTrace>& traces = netcar.getWheelContacts();
    const std::array<float, NetcarProjection::kWheels>& tyreRadius = netcar.getStaticTyreRadius();
    // The marks follow the collision body, as a local car's do; the projected velocity only
    // stands in for a car without one.
    IRigidBody* body = netcar.getBody();
    const Vector3 velocity = body != nullptr ? Vector3(body->getLinearVelocity()) : state.velocity;

    std::vector<DynamicTrackTrailSample> trail;
    for (int wheel = 0; wheel < IPhysicsCar::kWheels && static_cast<size_t>(wheel) < traces.size(); ++wheel) {
        const Vector3 contact(state.worldMatrix * glm::vec4(Vector3(kWheelContacts[wheel]), 1.0f));
        // Each wheel its own speed in m/s, as a local car's wheel reports it.
        markWheel(*dynamicTrack, contact, velocity, state.wheelAngularSpeed[wheel] * tyreRadius[wheel],
                  state.wheelSlip[wheel], traces[wheel], trail, pendingTrackDeposits);
    }
}

void PhysicsEngine::getCarStates(std::vector<CarPhysicsState>& states) {
    states.resize(cars.size() + netcars.size());
    for (size_t i = 0; i < cars.size(); ++i) {
        cars[i]->fillState(states[i]);
    }
    for (size_t i = 0; i < netcars.size(); ++i) {
        netcars[i]->copyState(states[cars.size() + i]);
    }
}

void PhysicsEngine::applyCarBehaviours(const std::vector<CarBehaviourEntry>& entries) {
    for (const auto& car : cars) {
        auto entry = std::find_if(entries.begin(), entries.end(),
                                  [&car](const CarBehaviourEntry& candidate) { return candidate.carId == car->carId; });
        if (entry == entries.end()) continue;

        if (entry->stance != car->behaviour.stance) {
            getCategoryLogger(LogCategory::ai)
                ->debug("Car {} stance {} -> {}", car->carId.toString(), CarStance_Name(car->behaviour.stance),
                        CarStance_Name(entry->stance));
        }
        car->behaviour = *entry;
        if (FLAGS_override_car_stance) car->behaviour.stance = CarStance_RaceFullSend;
    }
}

void PhysicsEngine::pruneCollisionRecords() {
    constexpr double kKeepMs = 2000.0;
    std::erase_if(collisionRecords, [this](const CarCollisionRecord& record) { return simTime - record.time > kKeepMs; });
}

}  // namespace qv
