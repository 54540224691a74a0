#pragma once
// The values the physics reads from a car definition where a stored value stands for
// another: a 0 that asks for a built-in value, limits that hold a value to a range, and
// the choices made from lists. Units as the fields give them.

#include "CarData.pb.h"
#include "qvPhysicsQX/CarDefinitionChecks.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

// General data and steering.
constexpr float kGravity = 9.806f;                      // m/s^2
float fuelLitres(const GeneralCarData& general);        // 0 reads as 30
float maxFuelLitres(const GeneralCarData& general);     // 0 reads as 30
float engineEfficiency(const GeneralCarData& general);  // 0 or below keeps 0.3
float cornerLoad(const GeneralCarData& general);        // N: mass * g / 4
float linearSteerRodRatio(const SteerControlsData& controls);  // 0 reads as 0.003
float steerAssist(const SteerControlsData& controls);          // 0 reads as 1

// Engine.
int32_t minimumRpm(const EngineData& engine);           // 0 reads as 1000
int32_t limiterCutSteps(int32_t limiterCycles);         // 1000 / cycles / 3, 50 when 0
int32_t startAssistCutSteps(int32_t limiterCycles);     // 1000 / cycles / 3, 5 when 0
float throttleRevChoking(const EngineData& engine);     // below 0.001 reads as 1
float ignitionTimeS(const EngineData& engine);          // 0.0001 or less reads as 0.1
float lagRatePerSecond(float lag);                      // (1 - lag) * 1.3333334 / 0.003
// The maps in use: the engine's own, or one gamma map from the engine's throttle fields.
std::vector<EngineMapData> engineMaps(const EngineData& engine);
bool startAssistActive(const StartECUAssistData& assist);
bool pushToPassTaken(const EngineData& engine);  // enabled and at least one turbo
// The coast setting in force at the start; nullopt without a coast curve or when the
// index lies below 0 or above the curve's point count.
std::optional<int32_t> coastSettingIndex(const EngineData& engine, size_t coastCurvePointCount);

// Gearbox and clutch.
float gearUpTimeMs(const GearBoxData& gearbox);           // 0 reads as 100
float gearDownTimeMs(const GearBoxData& gearbox);         // 0 reads as 150
float validShiftRpmWindow(const GearBoxData& gearbox);    // 0 reads as 500
float clutchMaxTorque(const ClutchData& clutch);          // 0 reads as 450
int32_t downRpmThreshold(const AutoShifterData& shifter);  // below 10: 15 % of up
bool downshiftProtectionActive(const GearBoxData& gearbox);
struct AutoClutchRpms {
    float min = 0.0f;
    float max = 0.0f;
};
AutoClutchRpms autoClutchRpms(const AutoClutchData& autoClutch);  // 1500 and 2500 when either is 0

// Drivetrain.
bool behavesAsSpool(const DifferentialData& differential);
float differentialThermalCapacity(const DifferentialData& differential);  // 0 reads as 500
float differentialSurface(const DifferentialData& differential);          // 0 reads as 0.3
float differentialHeatTransfer(const DifferentialData& differential);     // 0 reads as 30
float drivetrainDampingRatio(const DrivetrainData& drivetrain);           // held to 0..0.4
// The lock controllers the traction type uses, with stages, as pointers into the data.
std::vector<const DynamicControllerData*> lockControllersInUse(const DrivetrainData& drivetrain);

// Brakes.
BrakeDiscData builtInBrakeCompound();
// The compound in use on an axle: entry 0, or the built-in one for an empty list.
BrakeDiscData brakeCompoundInUse(const google::protobuf::RepeatedPtrField<BrakeDiscData>& compounds);
float ebbFrontMultiplier(const BrakesData& brakes);  // not above 1.1 reads as 1.1
float frontBrakeShare(const BrakesData& brakes);     // frontBias / 100

// Energy recovery.
float torqueVectoringBias(const ERSFrontMotors& motors);  // held to 0..1
std::optional<size_t> defaultDeploymentMap(const ERSData& ers);

// Driving electronics. A setup value picks a level cut toward zero; nullopt (keep the level
// in use) below 0 or past the last entry.
std::optional<size_t> electronicsLevel(float settingValue, size_t levelCount);
size_t absStartLevel(const ABSData& abs);  // 1 with two or more levels, else 0
bool tractionControlWorks(const TCData& tc);
// With hasTC2: the cut level of the second value n; nullopt outside 0 to entries - 1.
std::optional<float> tc2CutLevel(const TCData& tc, int32_t secondValue);
bool stabilityControlExists(const ESPData& esp);

// Aerodynamics. Numbers of the DRS connections that are used (connected_wing 1 to
// wings + fins), as indices into wing_connections.
std::vector<size_t> usedDrsConnections(const DRSData& drs, const AeroData& aero);
bool wingTakesDamage(const WingData& wing);           // both lists of four
bool downforceTakesDamage(const DownForceData& df);   // both lists of five
// The element paired with a downforce element: 0 with 2, 1 with 3; others with 0.
int32_t downforcePair(int32_t element);

// Suspension. The reference point of a wheel, in the body frame.
glm::vec3 wheelReferencePoint(const SuspensionsData& suspensions, int wheel);
// 0 or less reads as 20 kg, except for the two multi-link kinds (the axle has its own).
float hubMass(const BasicSuspensionData& basic, SuspensionKind kind);
struct CoiloverMounts {
    glm::vec3 car{0.0f};
    glm::vec3 bottom{0.0f};
};
CoiloverMounts coiloverMounts(const Vector3Data& car, const Vector3Data& bottom);  // both zero: (0, .35, 0), 0
// Heave springs only when all four wheels use dW_data; the first wheel of another kind.
std::optional<int> firstWheelBlockingHeaveSprings(const SuspensionsData& suspensions);
// Toe link: the first link with is_toe, else the last; nullopt without links.
std::optional<size_t> toeLinkIndex(const MultiLinkSuspensionNewData& multiLink);
float suspensionDamage(const SuspensionDamageData& damage, bool hasDamageRecord, float impactVelocity);

// Springs and dampers.
size_t initialDamperLutIndex(size_t lutCount);         // count / 2
float damperLutScale(const DampersData& damper);       // 0 or less reads as 1
float twoStageDamperForce(const DampersData& damper, float speed);  // speed > 0 in bump
float bumpStopForce(const BumpStopData& stop, float penetration);
float springForce(const CoiloverData& coilover, float compression);

// Performance modes: the active index, set back to 0 at or past the end of the list.
int32_t activePerformanceMode(int32_t requested, int32_t modeCount);
bool performanceModeTurboControllersApply(const PerformanceModeData& mode, int32_t turboCount);

}  // namespace qv
