#pragma once
// Drives a motion seat through the motion kit: a description of the followed car before each
// start, a telemetry record on every update while running, and an impact event for each
// mostly horizontal collision. All calls on the physics thread.

#include "platform/MotionKit.h"

#include <array>
#include <cstdint>

namespace qv {

class IMotionCar;
struct MotionCarDescription;
struct MotionCarTelemetry;
struct OnCollisionEvent;

class DBoxMotionOutput {
public:
    static constexpr uint32_t kDescriptionEvent = 1000;
    static constexpr uint32_t kTelemetryEvent = 1001;
    static constexpr uint32_t kImpactEvent = 2002;
    static constexpr size_t kDescriptionSize = 48;
    static constexpr size_t kTelemetrySize = 140;
    static constexpr size_t kImpactSize = 8;

    // Connects and declares the events; check isReady() afterwards.
    explicit DBoxMotionOutput(platform::IMotionKit& kit);
    // Leaves the car it is hooked to, so the car never calls into a destroyed output.
    ~DBoxMotionOutput();
    DBoxMotionOutput(const DBoxMotionOutput&) = delete;
    DBoxMotionOutput& operator=(const DBoxMotionOutput&) = delete;

    bool isReady() const;
    void shutdown();
    void sendCarDescription(IMotionCar& car);
    void attachToCar(IMotionCar& car);
    void detachFromCar(IMotionCar& car);
    void setPaused(int value) { paused = value != 0; }
    void setHoldTime(float seconds) { holdTime = seconds; }
    void startMotion();
    bool stopMotion();
    // dt in s; called on every collision step with the followed car.
    void update(float dt, IMotionCar& car);
    void onCarCollision(const OnCollisionEvent& event);

    bool isPaused() const { return paused; }
    bool isStarted() const { return started; }
    bool isAttached() const { return attached; }
    float getHoldTime() const { return holdTime; }  // s

    static std::array<uint8_t, kDescriptionSize> makeDescriptionRecord(const MotionCarDescription& car);
    static std::array<uint8_t, kTelemetrySize> makeTelemetryRecord(const MotionCarTelemetry& car);
    // The seat's code for a SurfaceDef surface type.
    static int32_t surfaceCode(int32_t surfaceType);

private:
    platform::IMotionKit& kit;
    bool paused = true;
    bool started = false;
    bool attached = false;
    float holdTime = 0.0f;  // s
    IMotionCar* attachedCar = nullptr;
};

}  // namespace qv
