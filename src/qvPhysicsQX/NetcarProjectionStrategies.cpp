#include "qvPhysicsQX/NetcarProjectionStrategies.h"

#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/IPhysicsCore.h"
#include "qvPhysicsCoreODE/IRigidBody.h"

#include <gflags/gflags.h>

#include <algorithm>
#include <cmath>

DECLARE_double(netcode_proxy_body_relief);

namespace qv {

namespace {

bool isFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

NetcarProjectionLatestPose::NetcarProjectionLatestPose(const NetcarCreationData& data) : NetcarProjection(data) {
    latest.carIndex = data.carIndex;
    latest.worldMatrix = lastWorldMatrix;
}

void NetcarProjectionLatestPose::onCarUpdate(double time, const NetcarUpdate& update, double) {
    bool speedsFinite =
        isFinite(update.velocity) && isFinite(update.angularVelocity) && std::isfinite(update.steerAngle);
    for (float speed : update.wheelAngularSpeed) speedsFinite = speedsFinite && std::isfinite(speed);
    if (!isValid(update.worldMatrix) || !speedsFinite) {
        getCategoryLogger(LogCategory::network)
            ->error("Car update for {} refused: its pose or speeds are not finite", creation.name);
        return;
    }
    latest = update;
    latestTime = time;
    received = true;
}

float NetcarProjectionLatestPose::rideHeight() const {
    float sum = 0.0f;
    for (int i = 0; i < kWheels; ++i) {
        sum += staticTyreRadius[i] - getTranslation(wheelOffsets[i]).y;
    }
    return sum / static_cast<float>(kWheels);
}

void NetcarProjectionLatestPose::step(float, double time, IPhysicsCore* core) {
    if (retired) {
        return;
    }
    if (core != nullptr) {
        core->initThread();  // the step may run on a job worker, which casts the wheel rays
    }
    state->stale = !received || time - latestTime > kStaleAfterMs;

    const Vector3 target = getTranslation(latest.worldMatrix);
    if (placed && glm::distance(target, getTranslation(state->worldMatrix)) > kTeleportDistance) {
        overlapTimer = std::max(overlapTimer, 1.0f);
    }
    state->worldMatrix = latest.worldMatrix;
    state->position = target;
    state->velocity = latest.velocity;
    state->angularVelocity = latest.angularVelocity;
    state->steerAngle = latest.steerAngle;
    for (int i = 0; i < kWheels; ++i) {
        state->wheelAngularSpeed[i] = latest.wheelAngularSpeed[i];
    }
    placed = true;

    if (creation.carData != nullptr && rayCaster != nullptr && placeWheels(*rayCaster) == kWheels) {
        settleBody(rideHeight());
        state->position = getTranslation(state->worldMatrix);
    }
    if (body != nullptr) {
        updateProxyBody(time);
    }
    if (proxyCollision.active && (time - proxyCollision.time) / 1000.0 >= FLAGS_netcode_proxy_body_relief) {
        proxyCollision.active = false;
    }
}

void NetcarProjectionTolp::initCar(double time, PhysicsEngine& world) {
    NetcarProjection::initCar(time, world);
    body->setRotation(Matrix44d(lastWorldMatrix));
    body->setPosition(glm::dvec3(getTranslation(lastWorldMatrix)));
}

}  // namespace qv
