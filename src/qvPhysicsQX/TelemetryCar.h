#pragma once
// What the telemetry logger reads of its car: the car keeps one readings record up to date
// every step, and the logger's channels point into it for the car's lifetime.

#include "CarData.pb.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace qv {

struct TelemetryWheelReadings {
    double suspensionTravel = 0.0;     // m, positive in compression
    double bumpStopUpTravel = 0.0;     // m, travel where the upper bump stop begins
    double angularSpeed = 0.0;         // rad/s
    double rollingRadius = 0.0;        // m
    double brakeTorque = 0.0;          // N m
    float brakeTemperature = 0.0f;     // °C
    double tyrePressure = 0.0;         // psi
    double tyreAirTemperature = 0.0;   // °C
    double slipRatio = 0.0;
    std::array<float, 3> surfaceTemperature{};  // °C, lateral zones left, centre, right
};

struct TelemetryCarReadings {
    double lateralG = 0.0;       // g, in the car's frame
    double longitudinalG = 0.0;  // g, in the car's frame
    double yawRate = 0.0;        // rad/s, body angular velocity about y
    float steerLock = 0.0f;      // degrees at full input
    float steerInput = 0.0f;     // -1 .. 1
    float speed = 0.0f;          // m/s
    float throttle = 0.0f;       // 0 .. 1
    float brake = 0.0f;          // 0 .. 1
    float clutch = 0.0f;         // 0 .. 1, 1 engaged
    int32_t gear = 0;            // gear number, 0 reverse, 1 neutral
    bool gearChangePending = false;
    int32_t pendingGear = 0;     // the gear a pending change asks for
    float rpm = 0.0f;            // 1/min
    bool tcActive = false;
    bool absActive = false;
    std::array<TelemetryWheelReadings, 4> wheels{};  // LF, RF, LR, RR
    float fuel = 0.0f;           // L
    float aeroBalance = 0.0f;    // 0 .. 1, load-weighted balance position
    std::vector<float> aeroRideHeights;  // mm, one per ride-height point; sized once
    float ersStateOfCharge = 0.0f;       // 0 .. 1
    float ersDeployInput = 0.0f;         // -1 .. 1, negative while charging
    float ersHarvestedThisLap = 0.0f;    // J
    float ersDeployedThisLap = 0.0f;     // J
    float ersMaxHarvestPerLap = 0.0f;    // J
    float ersMaxDeployPerLap = 0.0f;     // J
    float ersPower = 0.0f;               // W
    float mguhPower = 0.0f;              // W
    float mgukPower = 0.0f;              // W
    bool drsOpen = false;
    float lsdLockingTorque = 0.0f;       // N
    double airTemperature = 0.0;         // °C, the world's
    float roadTemperature = 0.0f;        // °C, the world's
};

class ITelemetryCar {
public:
    virtual ~ITelemetryCar() = default;

    virtual bool isHumanDriven() const = 0;
    virtual bool hasErs() const = 0;
    virtual bool hasDrs() const = 0;
    virtual const CarData& getCarData() const = 0;
    // Stays at one address for the car's lifetime.
    virtual const TelemetryCarReadings& getTelemetryReadings() const = 0;
    virtual double getSimTime() const = 0;  // ms, the physics world's simulation time
    // The car calls the handler once per completed lap.
    virtual void addLapCompletedHandler(std::function<void()> handler) = 0;
};

}  // namespace qv
