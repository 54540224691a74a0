#include "qvPhysicsQX/DBoxMotionOutput.h"

#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/SurfaceDef.h"
#include "qvPhysicsQX/MotionCar.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace qv {

namespace {

using platform::MotionFieldDescriptor;

constexpr uint16_t kInt = 0x17;
constexpr uint16_t kFloat = 0x19;
constexpr uint16_t kFloat3 = 0x89;
constexpr uint16_t kInt4 = 0x97;
constexpr uint16_t kFloat4 = 0x99;

constexpr std::array<MotionFieldDescriptor, 9> kDescriptionFields{{
    {kInt, 2, 0}, {kInt, 3, 4}, {kInt, 4, 8}, {kInt, 7, 12}, {kFloat, 15, 16},
    {kFloat, 16, 20}, {kFloat4, 19, 24}, {kInt, 27, 40}, {kInt, 31, 44},
}};

constexpr std::array<MotionFieldDescriptor, 14> kTelemetryFields{{
    {kInt, 1, 0}, {kFloat, 17, 4}, {kFloat, 18, 8}, {kInt, 5, 12},
    {kFloat4, 11, 16}, {kFloat4, 154, 32}, {kFloat4, 12, 48}, {kFloat4, 13, 64},
    {kFloat3, 8, 80}, {kFloat3, 9, 92}, {kFloat3, 35, 104}, {kInt4, 148, 116},
    {kInt, 48, 132}, {kInt, 49, 136},
}};

constexpr std::array<MotionFieldDescriptor, 2> kImpactFields{{{kFloat, 24, 0}, {kFloat, 25, 4}}};

// Little-endian whatever the host.
template <size_t N>
void putU32(std::array<uint8_t, N>& record, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
template <size_t N>
void putInt(std::array<uint8_t, N>& record, size_t offset, int32_t value) {
    putU32(record, offset, static_cast<uint32_t>(value));
}
template <size_t N>
void putFloat(std::array<uint8_t, N>& record, size_t offset, double value) {
    putU32(record, offset, std::bit_cast<uint32_t>(static_cast<float>(value)));
}
template <size_t N>
void putFloat4(std::array<uint8_t, N>& record, size_t offset, const std::array<double, 4>& values) {
    for (size_t i = 0; i < 4; ++i) putFloat(record, offset + 4 * i, values[i]);
}
template <size_t N>
void putFloat3(std::array<uint8_t, N>& record, size_t offset, const glm::dvec3& value) {
    for (int i = 0; i < 3; ++i) putFloat(record, offset + 4 * static_cast<size_t>(i), value[i]);
}

}  // namespace

DBoxMotionOutput::DBoxMotionOutput(platform::IMotionKit& motionKit) : kit(motionKit) {
    // A connection left by an earlier output.
    if (kit.isOpen() && kit.isInitialized()) {
        kit.stop();
        kit.close();
        kit.terminate();
    }

    const int32_t initCode = kit.initialize("QuorvetLindraZef", 2);
    const auto& logger = getCategoryLogger(LogCategory::physics);
    if (kit.isInitialized()) {
        logger->warn("Initialized : {}", initCode);
    } else {
        logger->warn("Could not initialize DBox system err: {}", initCode);
    }

    kit.declareEvent(kDescriptionEvent, 1, kDescriptionFields);
    kit.declareEvent(kTelemetryEvent, 2, kTelemetryFields);
    kit.declareEvent(2000, 3);
    kit.declareEvent(2001, 4);
    kit.declareEvent(kImpactEvent, 7, kImpactFields);

    const int32_t openCode = kit.open(1);
    if (!kit.isOpen()) {
        logger->warn("Could not open DBox system err: {}", openCode);
    }
}

DBoxMotionOutput::~DBoxMotionOutput() {
    if (attachedCar != nullptr) detachFromCar(*attachedCar);
}

bool DBoxMotionOutput::isReady() const { return kit.isInitialized() && kit.isOpen(); }

void DBoxMotionOutput::shutdown() {
    if (!isReady()) return;
    stopMotion();
    kit.close();
    kit.terminate();
}

void DBoxMotionOutput::sendCarDescription(IMotionCar& car) {
    if (!isReady()) return;
    kit.reset();
    const auto record = makeDescriptionRecord(car.getMotionDescription());
    kit.sendEvent(kDescriptionEvent, record);
}

void DBoxMotionOutput::attachToCar(IMotionCar& car) {
    if (attached) return;
    car.getCollisionHandlers().subscribe(this, [this](const OnCollisionEvent& event) { onCarCollision(event); });
    attached = true;
    attachedCar = &car;
}

void DBoxMotionOutput::detachFromCar(IMotionCar& car) {
    // Only the car holding our entry: clearing the flag for another car would leave the
    // entry behind, calling into this output after it is gone.
    if (!attached || &car != attachedCar) return;
    car.getCollisionHandlers().unsubscribe(this);
    attached = false;
    attachedCar = nullptr;
}

void DBoxMotionOutput::startMotion() {
    if (isReady()) kit.start();
    started = true;
}

bool DBoxMotionOutput::stopMotion() {
    if (!isReady()) return false;
    const int32_t code = kit.stop();
    started = false;
    return code >= 0;
}

void DBoxMotionOutput::update(float dt, IMotionCar& car) {
    if (paused) {
        if (started) stopMotion();
        return;
    }
    if (holdTime > 0.0f) {
        if (started) stopMotion();
        holdTime -= dt;
        return;
    }
    if (!started) {
        sendCarDescription(car);
        startMotion();
    }
    if (isReady()) {
        const auto record = makeTelemetryRecord(car.getMotionTelemetry());
        kit.sendEvent(kTelemetryEvent, record);
    }
}

void DBoxMotionOutput::onCarCollision(const OnCollisionEvent& event) {
    // Only mostly horizontal impacts move the seat.
    if (std::abs(event.direction[1]) >= 0.1f) return;
    const double intensity = std::clamp(event.impactSpeed / 30.0, 0.0, 1.0);
    const double angle = std::atan2(event.direction[0], event.direction[2]);
    std::array<uint8_t, kImpactSize> record{};
    putFloat(record, 0, intensity);
    putFloat(record, 4, angle);
    kit.sendEvent(kImpactEvent, record);
}

std::array<uint8_t, DBoxMotionOutput::kDescriptionSize> DBoxMotionOutput::makeDescriptionRecord(
    const MotionCarDescription& car) {
    std::array<uint8_t, kDescriptionSize> record{};
    putInt(record, 0, car.limiterRpm);
    putInt(record, 4, car.limiterRpm);
    putInt(record, 8, car.minimumRpm);
    putInt(record, 12, 8);
    putFloat(record, 16, car.maxPowerSeen > 0.0 ? car.maxPowerSeen : car.maxPowerCurve);
    putFloat(record, 20, car.maxTorque);
    std::array<double, 4> freeTravel{};
    for (size_t i = 0; i < 4; ++i) {
        freeTravel[i] = car.bumpStopCompressionTravel[i] - car.bumpStopExtensionTravel[i];
    }
    putFloat4(record, 24, freeTravel);
    putInt(record, 40, 1);
    putInt(record, 44, 1);
    return record;
}

std::array<uint8_t, DBoxMotionOutput::kTelemetrySize> DBoxMotionOutput::makeTelemetryRecord(
    const MotionCarTelemetry& car) {
    std::array<uint8_t, kTelemetrySize> record{};
    const double rpm = std::max(car.engineRpm, 0.0);
    putInt(record, 0, static_cast<int32_t>(rpm));
    putFloat(record, 4, rpm * car.outputTorque);
    putFloat(record, 8, car.outputTorque);
    putInt(record, 12, car.pendingGear.value_or(car.gear));
    putFloat4(record, 16, car.slipRatio);
    putFloat4(record, 32, car.angularVelocity);
    putFloat4(record, 48, car.slipAngle);
    putFloat4(record, 64, car.suspensionTravel);
    putFloat3(record, 80, car.accelerationG);
    putFloat3(record, 92, car.localVelocity);
    putFloat3(record, 104, car.localAngularVelocity);
    for (size_t i = 0; i < 4; ++i) {
        const SurfaceDef* surface = car.surfaces[i];
        putInt(record, 116 + 4 * i, surface != nullptr ? surfaceCode(surface->surfaceType) : 0);
    }
    putInt(record, 132, car.absActive ? 1 : 0);
    putInt(record, 136, car.tractionControlActive ? 1 : 0);
    return record;
}

int32_t DBoxMotionOutput::surfaceCode(int32_t surfaceType) {
    switch (surfaceType) {
        case 0: return 1;  // Asphalt
        case 1: return 2;  // ExtraTurf
        case 2: return 5;  // Kerb
        case 3: return 3;  // Grass
        case 4: return 4;  // Sand
        default: return 1;
    }
}

}  // namespace qv
