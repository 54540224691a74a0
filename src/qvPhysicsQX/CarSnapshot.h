#pragma once
// Saving a physics car's dynamic state into a ZVKCarSnap and putting it back. The car hands
// over and takes back its state as a CarSnapshotState; the rules of what is stored, in which
// order, and what a restore applies live here.

#include "qvCommon/MathTypes.h"

#include "PhysicsSnapshot.pb.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct RigidBodySnapshot {
    std::array<float, 16> matrix{};  // world transform, element by element in the body's own order
    Vector3 velocity{0.0f};          // m/s
    Vector3 angularVelocity{0.0f};   // rad/s
};

// The suspension classes whose extra bodies a snapshot carries.
enum class SuspensionSnapshotKind {
    other,
    strut,         // a strut body
    trailingArm,   // an arm body
    axle,          // the car's axle body
};

struct SuspensionSnapshot {
    SuspensionSnapshotKind kind = SuspensionSnapshotKind::other;
    RigidBodySnapshot body;
    RigidBodySnapshot extraBody;  // strut or arm body
};

struct DrivetrainSnapshot {
    float engineVelocity = 0.0f;  // rad/s
    float driveVelocity = 0.0f;
    float driveVelocity2 = 0.0f;
    float rootVelocity = 0.0f;
    float leftShaftVelocity = 0.0f;   // the left driven wheel
    float rightShaftVelocity = 0.0f;  // the right driven wheel
    int32_t gear = 0;                 // the gear the gearbox reports, else the car's stored gear
    float engineLifeLeft = 0.0f;
};

struct AIBrakeSnapshot {
    float targetSpeed = 0.0f;
    float targetNormalized = 0.0f;
    float lateralOffset = 0.0f;
    float speedDifference = 0.0f;
    bool targetWasObstacle = false;
};

struct TyreSnapshot {
    float grain = 0.0f;
    float blister = 0.0f;
    float marbles = 0.0f;
    float flatSpot = 0.0f;
    float pressureStatic = 0.0f;
    float pressureDynamic = 0.0f;
    float dirt = 0.0f;
    float coreTemperature = 0.0f;  // degrees C
    float inflation = 0.0f;
    std::vector<float> patchTemperatures;  // one per element of the tyre's thermal model
    std::array<float, 3> tread{};
};

struct WheelBrakeSnapshot {
    float temperature = 0.0f;      // degrees C
    float coreTemperature = 0.0f;  // degrees C
    float duct = 0.0f;
    float padWear = 0.0f;
    float discWear = 0.0f;
};

struct CarSnapshotState {
    RigidBodySnapshot body;
    std::optional<RigidBodySnapshot> rearBody;  // a second chassis body carrying the rear suspensions
    std::vector<SuspensionSnapshot> suspensions;  // wheel order
    std::optional<RigidBodySnapshot> axleBody;    // the car's solid axle, when it has one
    RigidBodySnapshot fuelTankBody;
    DrivetrainSnapshot drivetrain;
    float fuel = 0.0f;            // what the car holds
    bool electric = false;        // the energy store is a battery: a restored fuel is a charge
    float requestedFuel = 0.0f;   // set on restore
    float requestedCharge = 0.0f; // set on restore of an electric car
    bool ignition = false;
    std::optional<AIBrakeSnapshot> ai;  // only while an AI driver drives the car
    std::vector<TyreSnapshot> tyres;    // wheel order
    std::array<float, 5> damageZones{};  // front, rear, left, right, centre
    std::array<WheelBrakeSnapshot, 4> brakes{};
    float brakeBias = 0.0f;           // the set front bias
    float brakeBiasOverride = -1.0f;  // -1: none
    float brakeBiasMin = 0.0f;
    float brakeBiasMax = 1.0f;
};

ZVKCarSnap saveCarSnapshot(const CarSnapshotState& car);

// Why a snapshot cannot be put back into a car; empty when it can. Restore reads the body
// entries by position, so a snapshot with fewer than the car needs is refused as a whole.
std::string carSnapshotMismatch(const ZVKCarSnap& snapshot, const CarSnapshotState& car);

// Applies the snapshot to the car; false (logged) and nothing applied when it does not fit.
bool restoreCarSnapshot(CarSnapshotState& car, const ZVKCarSnap& snapshot);

std::string saveCarSnapshotBytes(const CarSnapshotState& car);
// Bytes that do not parse, or a snapshot that does not fit, are refused: false, nothing applied.
bool restoreCarSnapshotBytes(CarSnapshotState& car, const std::string& bytes);

// All cars of a world, in the world's car order, format version 1.
ZVKPhysicsSnap saveWorldSnapshot(const std::vector<const CarSnapshotState*>& cars);
// From JSON text: refused as a whole (false, nothing restored) when the text does not parse,
// the car count differs from the world's, or any car's snapshot does not fit its car.
bool restoreWorldSnapshot(const std::string& json, const std::vector<CarSnapshotState*>& cars);

}  // namespace qv
