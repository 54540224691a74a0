#pragma once
// What the motion-seat output reads of the car it follows, gathered by the car into two
// plain records, and the car's collision listener list it hooks into.

#include "qvPhysicsQX/CarEvents.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <optional>

namespace qv {

struct SurfaceDef;

// Wheel arrays: front left, front right, rear left, rear right.
struct MotionCarDescription {
    int32_t limiterRpm = 0;              // EngineData limiter, rpm
    int32_t minimumRpm = 0;              // EngineData minimum, rpm
    double maxPowerSeen = 0.0;           // highest power while running, 0 until seen
    double maxPowerCurve = 0.0;          // maximum of the power curve
    double maxTorque = 0.0;              // N m
    std::array<double, 4> bumpStopCompressionTravel{};  // m, travel where the bump stop engages
    std::array<double, 4> bumpStopExtensionTravel{};    // m, travel where the rebound stop engages
};

struct MotionCarTelemetry {
    double engineRpm = 0.0;              // rpm, negative when turning backwards
    double outputTorque = 0.0;           // N m, current engine output
    int32_t gear = 0;
    std::optional<int32_t> pendingGear;  // the requested gear while a shift is pending
    std::array<double, 4> slipRatio{};
    std::array<double, 4> angularVelocity{};  // rad/s
    std::array<double, 4> slipAngle{};
    std::array<double, 4> suspensionTravel{};  // m
    glm::dvec3 accelerationG{0.0};       // car frame, g
    glm::dvec3 localVelocity{0.0};       // car frame, m/s
    glm::dvec3 localAngularVelocity{0.0};  // car frame, rad/s
    std::array<const SurfaceDef*, 4> surfaces{};  // null when the tyre touches nothing
    bool absActive = false;
    bool tractionControlActive = false;
};

class IMotionCar {
public:
    virtual ~IMotionCar() = default;
    virtual MotionCarDescription getMotionDescription() const = 0;
    virtual MotionCarTelemetry getMotionTelemetry() const = 0;
    virtual CarEventHandlers<OnCollisionEvent>& getCollisionHandlers() = 0;
};

}  // namespace qv
