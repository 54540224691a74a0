#include "qvPhysicsQX/CarDefinitionValues.h"

#include "qvPhysicsQX/PhysicsException.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

float orDefault(float value, float builtIn) { return value == 0.0f ? builtIn : value; }

glm::vec3 toVec3(const Vector3Data& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace

float fuelLitres(const GeneralCarData& general) { return orDefault(general.fuel(), 30.0f); }
float maxFuelLitres(const GeneralCarData& general) { return orDefault(general.maxfuel(), 30.0f); }
float engineEfficiency(const GeneralCarData& general) {
    return general.efficiency() > 0.0f ? general.efficiency() : 0.3f;
}
float cornerLoad(const GeneralCarData& general) { return general.totalmass() * kGravity / 4.0f; }
float linearSteerRodRatio(const SteerControlsData& controls) {
    return orDefault(controls.linearsteerrodratio(), 0.003f);
}
float steerAssist(const SteerControlsData& controls) { return orDefault(controls.steerassist(), 1.0f); }

int32_t minimumRpm(const EngineData& engine) { return engine.minimum() == 0 ? 1000 : engine.minimum(); }
int32_t limiterCutSteps(int32_t limiterCycles) { return limiterCycles == 0 ? 50 : 1000 / limiterCycles / 3; }
int32_t startAssistCutSteps(int32_t limiterCycles) { return limiterCycles == 0 ? 5 : 1000 / limiterCycles / 3; }
float throttleRevChoking(const EngineData& engine) {
    return engine.throttle_rev_choking() < 0.001f ? 1.0f : engine.throttle_rev_choking();
}
float ignitionTimeS(const EngineData& engine) {
    return engine.ignitiontimes() <= 0.0001f ? 0.1f : engine.ignitiontimes();
}
float lagRatePerSecond(float lag) { return (1.0f - lag) * 1.3333334f / 0.003f; }

std::vector<EngineMapData> engineMaps(const EngineData& engine) {
    if (engine.maps_size() > 0) return {engine.maps().begin(), engine.maps().end()};
    EngineMapData map;
    map.set_type(EngineMapData::gamma);
    map.set_powermult(1.0f);
    map.set_consumptionmult(1.0f);
    map.set_throttleresponsecurve(engine.throttleresponsecurve());
    map.set_throttle_lag_up(engine.throttle_lag_up());
    map.set_throttle_lag_dn(engine.throttle_lag_dn());
    return {map};
}

bool startAssistActive(const StartECUAssistData& assist) {
    return assist.slip_ratio_target() > 0.0f || assist.gain() > 0.0f;
}
bool pushToPassTaken(const EngineData& engine) { return engine.turbos_size() > 0 && engine.p2p().enabled(); }

std::optional<int32_t> coastSettingIndex(const EngineData& engine, size_t coastCurvePointCount) {
    const int32_t index = engine.coastsettingsdefaultindex();
    if (engine.gascoastoffsetcurve().empty() || index < 0 || static_cast<size_t>(index) > coastCurvePointCount) {
        return std::nullopt;
    }
    return index;
}

float gearUpTimeMs(const GearBoxData& gearbox) { return orDefault(gearbox.gear_up_time(), 100.0f); }
float gearDownTimeMs(const GearBoxData& gearbox) { return orDefault(gearbox.gear_dn_time(), 150.0f); }
float validShiftRpmWindow(const GearBoxData& gearbox) { return orDefault(gearbox.valid_shift_rpm_window(), 500.0f); }
float clutchMaxTorque(const ClutchData& clutch) { return orDefault(clutch.clutch_max_torque(), 450.0f); }
int32_t downRpmThreshold(const AutoShifterData& shifter) {
    if (shifter.down_rpm_threshold() >= 10) return shifter.down_rpm_threshold();
    return static_cast<int32_t>(static_cast<float>(shifter.up()) * 0.15f);
}
bool downshiftProtectionActive(const GearBoxData& gearbox) {
    if (gearbox.is_shifter_supported()) return false;
    return gearbox.has_downshift_protection() ? gearbox.downshift_protection().isactive() : true;
}
AutoClutchRpms autoClutchRpms(const AutoClutchData& autoClutch) {
    if (autoClutch.min_rpms() == 0.0f || autoClutch.max_rpms() == 0.0f) return {1500.0f, 2500.0f};
    return {autoClutch.min_rpms(), autoClutch.max_rpms()};
}

bool behavesAsSpool(const DifferentialData& differential) {
    return differential.type() == Spool || (differential.power() >= 1.0f && differential.coast() >= 1.0f);
}
float differentialThermalCapacity(const DifferentialData& d) { return orDefault(d.thermal_capacity(), 500.0f); }
float differentialSurface(const DifferentialData& d) { return orDefault(d.surface(), 0.3f); }
float differentialHeatTransfer(const DifferentialData& d) { return orDefault(d.heat_transfer_coeff(), 30.0f); }
float drivetrainDampingRatio(const DrivetrainData& drivetrain) {
    return std::clamp(drivetrain.damping_ratio(), 0.0f, 0.4f);
}

std::vector<const DynamicControllerData*> lockControllersInUse(const DrivetrainData& d) {
    std::vector<const DynamicControllerData*> named;
    switch (d.tractiontype()) {
        case RWD: named = {&d.rear_lock_controllers(), &d.left_lock_controllers(), &d.right_lock_controllers()}; break;
        case FWD: named = {&d.front_lock_controllers(), &d.left_lock_controllers(), &d.right_lock_controllers()}; break;
        case FourWD:
            named = {&d.rear_lock_controllers(), &d.frontsharecontrollers(), &d.center_lock_controllers(),
                     &d.front_lock_controllers()};
            break;
        case AWD: named = {&d.rear_lock_controllers()}; break;
        case AWDF:
            named = {&d.front_lock_controllers(), &d.left_lock_controllers(), &d.right_lock_controllers()};
            break;
        default: break;
    }
    std::vector<const DynamicControllerData*> used;
    for (const DynamicControllerData* controller : named) {
        if (controller->stages_size() > 0) used.push_back(controller);
    }
    return used;
}

BrakeDiscData builtInBrakeCompound() {
    BrakeDiscData c;
    c.set_cooltransfer(0.8f);
    c.set_torquek(0.6f);
    c.set_coolspeedfactor(0.8f);
    c.set_raincoolfactor(0.8f);
    c.set_emissivity(0.7f);
    c.set_surface(0.4f);
    c.set_treferencewear(600.0f);
    c.set_thermalcapacity(100.0f);
    c.set_corethermalcapacity(1600.0f);
    c.set_thermalconductivity(38.0f);
    c.set_conductionthickness(0.02f);
    c.set_perfdecreasemm(15.0f);
    c.set_gammacorrectionmm(1.5f);
    c.set_mureductionmm(0.01f);
    c.set_areareductionmm(0.15f);
    c.set_padthickness(30.0f);
    c.set_diskthickness(30.0f);
    c.set_diskconsumptionrate(0.2f);
    c.set_padconsumptionrate(0.2f);
    return c;
}

BrakeDiscData brakeCompoundInUse(const google::protobuf::RepeatedPtrField<BrakeDiscData>& compounds) {
    return compounds.empty() ? builtInBrakeCompound() : compounds.Get(0);
}
float ebbFrontMultiplier(const BrakesData& brakes) { return std::max(brakes.ebbfrontmultiplier(), 1.1f); }
float frontBrakeShare(const BrakesData& brakes) { return brakes.frontbias() / 100.0f; }

float torqueVectoringBias(const ERSFrontMotors& motors) { return std::clamp(motors.torquevectoringbias(), 0.0f, 1.0f); }
std::optional<size_t> defaultDeploymentMap(const ERSData& ers) {
    return checkedIndex(ers.defaultpowercontrollerindex(), static_cast<size_t>(ers.powercontrollersrear_size()));
}

std::optional<size_t> electronicsLevel(float settingValue, size_t levelCount) {
    if (!std::isfinite(settingValue)) return std::nullopt;
    const double level = std::trunc(static_cast<double>(settingValue));
    if (level < 0.0 || level >= static_cast<double>(levelCount)) return std::nullopt;
    return static_cast<size_t>(level);
}
size_t absStartLevel(const ABSData& abs) { return abs.settings_size() >= 2 ? 1 : 0; }
bool tractionControlWorks(const TCData& tc) { return tc.settings_size() >= 2; }
std::optional<float> tc2CutLevel(const TCData& tc, int32_t secondValue) {
    const int32_t count = tc.settings_size();
    if (secondValue < 0 || secondValue >= count) return std::nullopt;
    return tc.mincutlevel() +
           (tc.maxcutlevel() - tc.mincutlevel()) * static_cast<float>(secondValue) / static_cast<float>(count);
}
bool stabilityControlExists(const ESPData& esp) { return esp.settings_size() > 0; }

std::vector<size_t> usedDrsConnections(const DRSData& drs, const AeroData& aero) {
    const int64_t wingCount = aero.wings_size() + aero.fins_size();
    std::vector<size_t> used;
    for (int i = 0; i < drs.wing_connections_size(); ++i) {
        const int32_t wing = drs.wing_connections(i).connected_wing();
        if (wing >= 1 && wing <= wingCount) used.push_back(static_cast<size_t>(i));
    }
    return used;
}
bool wingTakesDamage(const WingData& wing) { return wing.damage_cd_size() == 4 && wing.damage_cl_size() == 4; }
bool downforceTakesDamage(const DownForceData& df) { return df.damage_cd_size() == 5 && df.damage_cl_size() == 5; }
int32_t downforcePair(int32_t element) {
    switch (element) {
        case 0: return 2;
        case 1: return 3;
        case 2: return 0;
        case 3: return 1;
        default: return 0;
    }
}

glm::vec3 wheelReferencePoint(const SuspensionsData& s, int wheel) {
    const float frontZ = (1.0f - s.longitudinal_cg_location()) * s.wheel_base();
    const float rearZ = -s.longitudinal_cg_location() * s.wheel_base();
    switch (wheel) {
        case 0: return {s.track_front() / 2.0f, s.base_y_front(), frontZ};
        case 1: return {-s.track_front() / 2.0f, s.base_y_front(), frontZ};
        case 2: return {s.track_rear() / 2.0f, s.base_y_rear(), rearZ};
        case 3: return {-s.track_rear() / 2.0f, s.base_y_rear(), rearZ};
        default: throw PhysicsException(fmt::format("No wheel {}: wheels are numbered 0 to 3", wheel));
    }
}

float hubMass(const BasicSuspensionData& basic, SuspensionKind kind) {
    const bool multilink = kind == SuspensionKind::multilink || kind == SuspensionKind::multilinkNew;
    return !multilink && basic.hubmass() <= 0.0f ? 20.0f : basic.hubmass();
}

CoiloverMounts coiloverMounts(const Vector3Data& car, const Vector3Data& bottom) {
    CoiloverMounts mounts{toVec3(car), toVec3(bottom)};
    if (mounts.car == glm::vec3(0.0f) && mounts.bottom == glm::vec3(0.0f)) mounts.car = {0.0f, 0.35f, 0.0f};
    return mounts;
}

std::optional<int> firstWheelBlockingHeaveSprings(const SuspensionsData& suspensions) {
    for (int wheel = 0; wheel < 4; ++wheel) {
        if (suspensionKindForWheel(suspensions, wheel) != SuspensionKind::doubleWishbone) return wheel;
    }
    return std::nullopt;
}

std::optional<size_t> toeLinkIndex(const MultiLinkSuspensionNewData& multiLink) {
    if (multiLink.links_size() == 0) return std::nullopt;
    for (int i = 0; i < multiLink.links_size(); ++i) {
        if (multiLink.links(i).is_toe()) return static_cast<size_t>(i);
    }
    return static_cast<size_t>(multiLink.links_size() - 1);
}

float suspensionDamage(const SuspensionDamageData& damage, bool hasDamageRecord, float impactVelocity) {
    if (!hasDamageRecord || impactVelocity <= damage.minvelocity()) return 0.0f;
    return std::min((impactVelocity - damage.minvelocity()) * damage.gain(), damage.maxdamage());
}

size_t initialDamperLutIndex(size_t lutCount) { return lutCount / 2; }
float damperLutScale(const DampersData& damper) {
    return damper.damper_lut_scale() > 0.0f ? damper.damper_lut_scale() : 1.0f;
}

float twoStageDamperForce(const DampersData& damper, float speed) {
    if (speed >= 0.0f) {
        const float threshold = damper.fastthresholdbump();
        if (speed <= threshold) return damper.slow().bump() * speed;
        return damper.slow().bump() * threshold + damper.fast().bump() * (speed - threshold);
    }
    const float threshold = damper.fastthresholdrebound();
    if (-speed <= threshold) return damper.slow().rebound() * speed;
    return -damper.slow().rebound() * threshold + damper.fast().rebound() * (speed + threshold);
}

float bumpStopForce(const BumpStopData& stop, float penetration) {
    // A zero reference would divide by zero; such a stop gives no spring force.
    if (stop.force() <= 0.0f || penetration <= 0.0f || stop.reference() <= 0.0f) return 0.0f;
    return stop.force() * std::pow(penetration / stop.reference(), stop.gamma());
}

float springForce(const CoiloverData& c, float compression) {
    float force = 0.0f;
    if (compression > 0.0f) {
        force = c.springrate() * compression + c.progressivespringrate() * compression * compression +
                c.helperk() * c.helperrange();
    } else {
        force = c.helperk() * (c.helperrange() + compression);
    }
    return std::max(force, 0.0f);
}

int32_t activePerformanceMode(int32_t requested, int32_t modeCount) {
    return checkedIndex(requested, static_cast<size_t>(std::max(modeCount, 0))) ? requested : 0;
}
bool performanceModeTurboControllersApply(const PerformanceModeData& mode, int32_t turboCount) {
    return mode.turbo_controllers_size() == turboCount;
}

}  // namespace qv
