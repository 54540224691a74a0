// The per-step services of a remote car: pre- and post-step, wheel placement, body settling,
// the proxy body, the overlap switch, ideal-line tracking and visual damages.

#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/ICollisionObject.h"
#include "qvPhysicsCoreODE/IRayCaster.h"
#include "qvPhysicsCoreODE/IRigidBody.h"
#include "qvPhysicsCoreODE/RigidBodyODE.h"
#include "qvPhysicsQX/NetcarProjection.h"
#include "qvPhysicsQX/PhysicsEngine.h"
#include "qvPhysicsQX/SlipStream.h"
#include "qvPhysicsQX/Track.h"
#include "qvPhysicsQX/ai/AISplineRecorder.h"

#include "CarData.pb.h"

#include <gflags/gflags.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

DECLARE_bool(netcode_use_proxy_body);
DECLARE_double(netcode_proxy_body_relief);
DECLARE_double(netcode_proxy_body_collision_magnetism);
DECLARE_double(netcode_use_proxy_body_visual_dist_low);

namespace qv {

namespace {

constexpr float kRayRaise = 3.0f;        // m above the wheel the ray starts
constexpr float kSuspensionTravel = 0.2f;  // m either side of the static offset
constexpr float kSpinLimit = 10.0f;      // rad/s
constexpr float kSpinStep = 0.003f;      // s, one physics step
constexpr double kProxyLeash = 10.0;     // m; farther than this the proxy is teleported
constexpr float kMarkerDecay = 0.03f;
constexpr float kOverlapRefill = 1.0f;   // s
constexpr float kOverlapRunDown = 0.003f;  // s per post-step
constexpr double kFarFromIndex = 50.0;     // m^2
constexpr double kLostIndex = 10000.0;     // m^2

Matrix44 rotation(float angle, const Vector3& axis) { return glm::rotate(Matrix44(1.0f), angle, axis); }

// Falls back to the last valid matrix; true when the matrix had to be replaced.
bool keepValid(Matrix44& current, Matrix44& lastValid) {
    if (isValid(current)) {
        lastValid = current;
        return false;
    }
    current = lastValid;
    return true;
}

}  // namespace

CarPhysicsState& NetcarProjection::preStep(float, double time, PhysicsEngine* world) {
    if (retired) {
        return *state;
    }
    if (body == nullptr && world != nullptr) {
        try {
            initCar(time, *world);
        } catch (const BaseException& error) {
            // A car that cannot be set up must not take the world's step down with it.
            getCategoryLogger(LogCategory::network)
                ->error("Remote car {} could not be set up and is retired: {}", creation.name, error.what());
            retired = true;
            body.reset();
            rayCaster.reset();
            state->valid = false;
            return *state;
        }
    }
    state->valid = true;
    return *state;
}

void NetcarProjection::postStep(float, double, PhysicsEngine* world) {
    if (retired) {
        return;
    }
    const auto& network = getCategoryLogger(LogCategory::network);
    if (keepValid(state->worldMatrix, lastWorldMatrix)) {
        network->warn("Invalid world matrix for car {}", creation.name);
        state->valid = false;
    }
    for (int i = 0; i < kWheels; ++i) {
        if (keepValid(state->tyreMatrices[i], lastTyreMatrices[i])) {
            network->warn("Invalid tyre matrix for car {} tyre {}", creation.name, i);
            state->valid = false;
        }
        if (keepValid(state->suspensionMatrices[i], lastSuspensionMatrices[i])) {
            network->warn("Invalid suspension matrix for car {} tyre {}", creation.name, i);
            state->valid = false;
        }
    }

    if (world != nullptr) {
        updateOverlap(*world);
        Track* track = world->getTrack();
        AISpline* spline = track != nullptr ? track->getAISpline() : nullptr;
        if (spline != nullptr) {
            trackIdealLine(*spline);
            state->idealLinePosition = tracker->position;
            state->idealLineDistance = tracker->lateralDistance;
        }
    }

    if (slipStream != nullptr) {
        slipStream->update(glm::dvec3(getTranslation(state->worldMatrix)), glm::dvec3(state->velocity));
    }
}

int NetcarProjection::placeWheels(IRayCaster& caster) {
    const Matrix44& world = state->worldMatrix;
    if (!isValid(world)) {
        return 0;
    }
    int grounded = 0;
    const CarData* car = creation.carData.get();
    const float mass = car != nullptr ? car->general().totalmass() : 0.0f;
    const float frontShare = car != nullptr ? car->suspensions().longitudinal_cg_location() : 0.5f;
    const float steerLock = car != nullptr ? car->controls().steer_lock() : 0.0f;
    const float steerRatio = car != nullptr ? car->controls().steerratio() : 0.0f;
    // Without a steering lock and ratio there is no way to turn the wheel: it stays straight.
    float steer = 0.0f;
    if (steerLock != 0.0f && steerRatio != 0.0f) {
        steer = std::abs(steerLock / steerRatio) * -(state->steerAngle / steerLock) * kDegreesToRadians;
        if (!std::isfinite(steer)) steer = 0.0f;
    }

    for (int i = 0; i < kWheels; ++i) {
        const bool front = i < 2;
        const bool right = (i % 2) == 1;
        Matrix44 wheel = world * wheelOffsets[i];
        const float camber = (front ? 3.8f : 3.5f) * (right ? -1.0f : 1.0f) * kDegreesToRadians;
        wheel = wheel * rotation(camber, Vector3(0.0f, 0.0f, 1.0f));
        if (front) {
            wheel = wheel * rotation(steer, Vector3(0.0f, 1.0f, 0.0f));
        }

        Vector3 hub = getTranslation(wheel);
        RayCastResult hit;
        caster.cast(hit, glm::dvec3(hub) + glm::dvec3(0.0, kRayRaise, 0.0), glm::dvec3(0.0, -1.0, 0.0), 0, false);
        if (hit.hit) {
            ++grounded;
            hub.y = static_cast<float>(hit.position.y) + staticTyreRadius[i];
            if (hit.object != nullptr) {
                if (const SurfaceDef* surface = hit.object->getSurface(hit.position)) {
                    state->wheelSurface[i] = *surface;
                }
            }
            state->contactNormal[i] = Vector3(hit.normal);
            state->contactPoint[i] = Vector3(hit.position);
            state->wheelLoad[i] = 0.5f * mass * (front ? frontShare : 1.0f - frontShare);
        } else if (body != nullptr) {
            const Vector3 rest = getTranslation(wheelOffsets[i]) - Vector3(0.0f, kSuspensionTravel, 0.0f);
            hub.y = static_cast<float>(body->localToWorld(glm::dvec3(rest)).y);
        }
        setTranslation(wheel, hub);
        wheelMatrices[i] = wheel;
        wheelFrames[i] = wheel;

        const float spin = state->wheelAngularSpeed[i];
        if (spin != 0.0f) {
            wheelSpin[i] = wheelSpin[i] *
                           rotation(std::clamp(spin, -kSpinLimit, kSpinLimit) * kSpinStep, Vector3(1.0f, 0.0f, 0.0f));
        }
        state->wheelResetA[i] = 0.0f;
        state->wheelResetB[i] = 0.0f;
        state->suspensionMatrices[i] = wheel;
        state->tyreMatrices[i] = wheelFrames[i] * wheelSpin[i];
    }
    return grounded;
}

void NetcarProjection::settleBody(float heightOffset) {
    float meanY = 0.0f;
    for (const Vector3& point : state->contactPoint) {
        meanY += point.y;
    }
    Vector3 origin = getTranslation(state->worldMatrix);
    origin.y = meanY / static_cast<float>(kWheels) + heightOffset;
    setTranslation(state->worldMatrix, origin);

    const Matrix44 toCar = glm::inverse(state->worldMatrix);
    for (int i = 0; i < kWheels; ++i) {
        Vector3 local = transformPoint(getTranslation(state->suspensionMatrices[i]), toCar);
        const float rest = getTranslation(wheelOffsets[i]).y;
        local.y = std::clamp(local.y, rest - kSuspensionTravel, rest + kSuspensionTravel);
        const Vector3 settled = transformPoint(local, state->worldMatrix);
        setTranslation(state->suspensionMatrices[i], settled);
        setTranslation(state->tyreMatrices[i], settled);
    }
}

float NetcarProjection::updateProxyBody(double time) {
    if (!isValid(state->worldMatrix) || body == nullptr) {
        return 0.0f;
    }
    const Matrix44d target(state->worldMatrix);
    const glm::dvec3 velocity(state->velocity);
    if (driveProxyBody(time, body.get(), proxyCollision, target, velocity, glm::dvec3(0.0))) {
        if (FLAGS_netcode_use_proxy_body_visual_dist_low > 0.0) {
            state->worldMatrix = Matrix44(body->getTransform());
            state->velocity = Vector3(body->getLinearVelocity());
            state->angularVelocity = Vector3(body->getAngularVelocity());
            state->position = getTranslation(state->worldMatrix);
        }
    } else {
        body->setRotation(target);
        body->setPosition(getTranslation(target));
        if (!proxyCollision.active) {
            body->setAngularVelocity(glm::dvec3(0.0));
            body->setLinearVelocity(velocity);
        }
    }

    const float marker = body->collisionMarker;
    if (marker > 0.0f) {
        if (marker == 1.0f) {
            proxyCollision = ProxyCollision{time, true, state->velocity};
        }
        body->collisionMarker = marker - kMarkerDecay;
    }
    return body->collisionMarker;
}

ProxyDriveGains NetcarProjection::proxyDriveGains(double time, const ProxyCollision& collision) {
    ProxyDriveGains gains;
    const double relief = FLAGS_netcode_proxy_body_relief;
    const double sinceCollision = (time - collision.time) / 1000.0;  // s
    if (collision.active && sinceCollision >= 0.0 && sinceCollision < relief) {
        const double magnetism = FLAGS_netcode_proxy_body_collision_magnetism;
        const double scale = sinceCollision / relief * (1.0 - magnetism) + magnetism;
        gains.positionStiffness *= scale;
        gains.positionDamping *= scale;
        gains.rotationStiffness *= scale;
    }
    return gains;
}

bool NetcarProjection::driveProxyBody(double time, IRigidBody* proxy, const ProxyCollision& collision,
                                      const Matrix44d& target, const glm::dvec3& velocity,
                                      const glm::dvec3& angularVelocity) {
    auto* driven = dynamic_cast<RigidBodyODE*>(proxy);
    if (!FLAGS_netcode_use_proxy_body || driven == nullptr) {
        return false;
    }
    const glm::dvec3 position = getTranslation(target);
    if (glm::distance(driven->getPosition(), position) > kProxyLeash) {
        return false;
    }
    BodyTargetState proxyTarget;
    proxyTarget.position = position;
    proxyTarget.orientation = glm::quat_cast(glm::dmat3(target));
    proxyTarget.velocity = velocity;
    proxyTarget.angularVelocity = angularVelocity;
    const ProxyDriveGains gains = proxyDriveGains(time, collision);
    driven->driveTowards(proxyTarget, gains.positionStiffness, gains.positionDamping, gains.rotationStiffness,
                         gains.rotationDamping, gains.maxForce, gains.maxTorque);
    return true;
}

void NetcarProjection::updateOverlap(PhysicsEngine& world) {
    std::vector<NearbyCar> cars;
    cars.reserve(world.getCarCount());
    for (const auto& car : world.getCars()) {
        IRigidBody* carBody = car->getBody();
        if (carBody == nullptr) continue;
        cars.push_back(NearbyCar{carBody->getPosition(), carBody->getLinearVelocity()});
    }
    updateOverlap(cars, world.simTime);
}

void NetcarProjection::updateOverlap(const std::vector<NearbyCar>& cars, double time) {
    minCarDistance = std::numeric_limits<float>::max();
    const glm::dvec3 position(state->position);
    const glm::dvec3 velocity(state->velocity);
    for (const NearbyCar& car : cars) {
        const double d = glm::distance(position, car.position);
        const glm::dvec3 v = car.velocity - velocity;
        const double e = glm::length(0.05 * v + glm::dvec3(d));
        minCarDistance = std::min(minCarDistance, static_cast<float>(std::min(std::abs(d), e)));
    }
    const bool near = minCarDistance < kNearDistance;
    if (state->stale || !state->valid) {
        overlapTimer = std::max(overlapTimer, kOverlapRefill);
    }
    bool overlapOn = false;
    if (overlapTimer > 0.0f) {
        overlapOn = true;
        // Only time spent with local cars around, none of them close, uses the overlap up.
        if (!cars.empty() && minCarDistance > kNearDistance) {
            overlapTimer -= kOverlapRunDown;
        }
    }
    if (overlapOn == !collisionsOn && near == carNear) {
        return;
    }
    getCategoryLogger(LogCategory::physics)
        ->debug("{}: switching overlap {}, {}", creation.name, overlapOn ? 1 : 0, near ? 1 : 0);
    executeOverlap(time, overlapOn, near);
}

void NetcarProjection::executeOverlap(double, bool overlapOn, bool near) {
    if (body != nullptr) {
        const uint32_t category = overlapOn && near ? kOverlapCategory : kMeshCategory;
        for (uint32_t i = 0; i < body->getCollisionMeshCount(); ++i) {
            body->setCollisionMeshCategoryBits(i, category);
            body->setCollisionMeshCollideBits(i, kMeshCollideBits);
        }
    }
    carNear = near;
    collisionsOn = !overlapOn;
    getCategoryLogger(LogCategory::physics)->info("execute netcar overlap overlap_mode {}", overlapOn);
}

void NetcarProjection::trackIdealLine(AISpline& spline) {
    const glm::dvec3 p(getTranslation(state->worldMatrix));
    tracker->position = findIdealLineIndex(p, spline, *tracker);
    tracker->point = spline.spline.getPointAt(tracker->position);
    const glm::vec3 forward = spline.payloadAtSplineIndex(tracker->index).forward;
    const double side = (tracker->point.x - p.x) * forward.z - (tracker->point.z - p.z) * forward.x;
    const float sign = side > 0.0 ? 1.0f : (side < 0.0 ? -1.0f : 0.0f);
    tracker->lateralDistance = static_cast<float>(glm::distance(tracker->point, p)) * sign;
}

float NetcarProjection::findIdealLineIndex(const glm::dvec3& p, AISpline& spline, IdealLineTracker& lineTracker) {
    const InterpolatingSpline& line = spline.spline;
    if (lineTracker.index != -1) {
        auto squaredDistance = [&](int32_t index) {
            const glm::dvec3 d = p - line.getPoint(static_cast<uint32_t>(index));
            return glm::dot(d, d);
        };
        const double d = squaredDistance(lineTracker.index);
        const int32_t next = line.wrapIndex(lineTracker.index + 1);
        if (squaredDistance(next) < d) {
            lineTracker.index = next;
        } else if (d > kFarFromIndex) {
            const int32_t previous = line.wrapIndex(lineTracker.index - 1);
            if (squaredDistance(previous) < d) {
                lineTracker.index = previous;
            }
        }
        if (d <= kLostIndex) {
            return line.projectPoint(p, lineTracker.index);
        }
    }
    lineTracker.index = line.findNearestIndex(p);
    return line.projectPoint(p, lineTracker.index);
}

void NetcarProjection::setVisualDamages(const std::vector<float>& values) {
    // The record's list grows to the longest update seen; a shorter one keeps the rest.
    if (state->visualDamages.size() < values.size()) {
        state->visualDamages.resize(values.size(), 0.0f);
    }
    std::copy(values.begin(), values.end(), state->visualDamages.begin());
}

}  // namespace qv
