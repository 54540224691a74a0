#pragma once
// The per-car state record the physics world hands out after every step: cars fill it from
// their own simulation, remote cars from their projection. Copied by assignment.

#include "qvCommon/Guid.h"
#include "qvCommon/MathTypes.h"
#include "qvPhysicsCoreODE/SurfaceDef.h"

#include <array>
#include <vector>

namespace qv {

struct CarPhysicsState {
    static constexpr int kWheels = 4;  // 0 front left, 1 front right, 2 rear left, 3 rear right

    Guid carId;
    Matrix44 worldMatrix{1.0f};
    std::array<Matrix44, kWheels> suspensionMatrices{Matrix44{1.0f}, Matrix44{1.0f}, Matrix44{1.0f}, Matrix44{1.0f}};
    std::array<Matrix44, kWheels> tyreMatrices{Matrix44{1.0f}, Matrix44{1.0f}, Matrix44{1.0f}, Matrix44{1.0f}};

    std::array<float, kWheels> wheelLoad{100.0f, 100.0f, 100.0f, 100.0f};  // kg
    std::array<float, kWheels> tyreWidth{};                               // m
    std::array<float, kWheels> wheelFactor{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<SurfaceDef, kWheels> wheelSurface{};
    std::array<Vector3, kWheels> contactNormal{};  // world
    std::array<Vector3, kWheels> contactPoint{};   // world, m
    // Two per-wheel values the wheel placement resets.
    std::array<float, kWheels> wheelResetA{};
    std::array<float, kWheels> wheelResetB{};
    std::array<float, kWheels> wheelAngularSpeed{};  // rad/s
    std::array<float, kWheels> wheelSlip{};          // slip measure

    Vector3 velocity{0.0f};         // m/s, world
    Vector3 angularVelocity{0.0f};  // rad/s, world
    Vector3 position{0.0f};         // m, world
    float steerAngle = 0.0f;        // degrees at the wheel
    float idealLinePosition = 0.0f;  // normalised, 0 to 1
    float idealLineDistance = 0.0f;  // m, lateral
    std::vector<float> visualDamages;

    bool valid = false;  // the record describes this step
    bool stale = false;  // network updates are late
};

}  // namespace qv
