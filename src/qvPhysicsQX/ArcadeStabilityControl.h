#pragma once
// The arcade stability aid of a car: yaw torque and drag against oversteer, and a crude
// stand-in for traction control and anti-lock brakes on cars without them. While an AI
// driver drives, a plain yaw torque against the body's slip angle instead.

#include <glm/vec3.hpp>

namespace qv {

// What the aid reads from and writes to its car. Wheels: 0 front left, 1 front right,
// 2 rear left, 3 rear right. Body axes: x to the left, y up, z forward.
class IArcadeStabilityCar {
public:
    virtual ~IArcadeStabilityCar() = default;

    virtual double bodyMass() const = 0;                      // kg
    virtual glm::dvec3 bodyVelocity() const = 0;              // m/s, world axes
    virtual glm::dvec3 bodyLocalVelocity() const = 0;         // m/s, body axes
    virtual void addBodyLocalTorque(const glm::dvec3& torque) = 0;  // N m, body axes
    // Force (N, world axes) at a point given relative to the body's centre.
    virtual void addBodyForceAtRelativePosition(const glm::dvec3& force, const glm::dvec3& position) = 0;
    virtual float speed() const = 0;                          // m/s
    virtual double slipAngle(int wheel) const = 0;            // radians
    virtual double slipRatio(int wheel) const = 0;
    virtual double slipMeasure(int wheel) const = 0;
    virtual bool hasTractionControl() const = 0;
    virtual bool hasAntiLock() const = 0;
    virtual void setTractionControlThrottleFactor(float factor) = 0;
    virtual void setBrakeFactor(int wheel, double factor) = 0;
};

class ArcadeStabilityControl {
public:
    static constexpr float kMinStrength = 0.01f;
    static constexpr float kMinPlayerSpeed = 20.0f;  // km/h
    static constexpr float kMinAiForwardSpeed = 5.0f;  // m/s
    static constexpr double kAiSlipDeadZone = 0.17453;  // rad, 10 degrees
    static constexpr double kAiSlipLimit = 0.52359;     // rad, 30 degrees

    void init(IArcadeStabilityCar& car);
    // 0 switches the aid off.
    void setStrength(float strength) { strength_ = strength; }
    float strength() const { return strength_; }
    // Once per physics step; dt is not needed.
    void step(double dt);

    // Set while an AI driver drives the car.
    bool aiMode = false;
    // Set during a step in which the substitute traction control cut the throttle; the
    // drivetrain treats it like a traction-control unit's active flag.
    bool tractionIntervention = false;

private:
    void stepAi();
    void stepPlayer(float oversteer);

    IArcadeStabilityCar* car_ = nullptr;
    float dragGain_ = 5.0f;
    float yawGain_ = 30.0f;
    float strength_ = 0.0f;
};

}  // namespace qv
