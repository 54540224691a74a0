#include "qvPhysicsQX/Turbocharger.h"

#include "CarData.pb.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {
namespace {

constexpr float kLagScale = 1.3333334f;
constexpr float kStepTime = 0.003f;  // s, the step the lag factors are given for

}  // namespace

TurbochargerSettings TurbochargerSettings::fromData(const TurboData& data) {
    TurbochargerSettings s;
    s.maxBoost = data.max_boost();
    s.lagUpRate = (1.0f - data.lag_up()) * kLagScale / kStepTime;
    s.lagDownRate = (1.0f - data.lag_dn()) * kLagScale / kStepTime;
    s.plenumFactor = data.k_plenum();
    s.referenceRpm = data.rpm_ref();
    s.rpmExponent = data.gamma_rpm();
    s.throttleExponent = data.gamma_gas();
    s.wastegate = data.wastegate();
    s.adjustable = data.is_adjustable();
    s.nominalBoost = data.nominal_boost();
    s.wearFactor = data.wear_factor();
    s.wearFactor2 = data.wear_factor();
    s.thermalCapacity = data.thermal_capacity();
    s.coolingSurface = data.cooling_surface();
    s.nominalTemperature = data.nominal_temp();
    return s;
}

Turbocharger::Turbocharger(const TurbochargerSettings& settings, TurbochargerWearModel wear)
    : settings_(settings), wear_(std::move(wear)) {}

float Turbocharger::operatingFraction(float rpm, float throttle) const {
    if (!(rpm > 0.0f) || !(throttle > 0.0f)) return 0.0f;
    const float rpmShare = std::clamp(rpm / settings_.referenceRpm, 0.0f, 1.0f);
    return std::pow(rpmShare, settings_.rpmExponent) *
           std::pow(std::clamp(throttle, 0.0f, 1.0f), settings_.throttleExponent);
}

float Turbocharger::wastegateCap(float fraction) const {
    const float limit = settings_.wastegate * wastegateFactor_;
    if (settings_.wastegate != 0.0f && settings_.maxBoost * fraction > limit) return limit / settings_.maxBoost;
    return fraction;
}

float Turbocharger::targetBoost(float rpm, float throttle) const {
    return (1.0f - damage_) * wastegateCap(operatingFraction(rpm, throttle)) * settings_.maxBoost;
}

float Turbocharger::spool(float throttle, float rpm, float dt) {
    const float target = operatingFraction(rpm, throttle);
    float k = 0.0f;
    if (target > boostFraction_) {
        // A quickly rising engine speed fills the plenum first and slows the spool-up.
        const float rpmRise = std::max(0.0f, (rpm - lastRpm_) / (dt * 1000.0f));
        k = settings_.lagUpRate / (1.0f + settings_.plenumFactor * rpmRise) * dt;
    } else {
        k = settings_.lagDownRate * dt;
    }
    k = std::clamp(k, 0.0f, 1.0f);
    boostFraction_ += k * (target - boostFraction_);
    boostFraction_ = wastegateCap(boostFraction_);
    lastRpm_ = rpm;
    return boostFraction_;
}

float Turbocharger::boost() const { return settings_.maxBoost * boostFraction_ * (1.0f - damage_); }

void Turbocharger::thermalStep(float dt, float gasTemperature, float rpm) {
    heatLoad_ = std::fabs(boost() * settings_.heatScale / settings_.nominalBoost);
    temperature_ += (rpm / 3500.0f * settings_.heatTransfer) * (gasTemperature - temperature_) *
                    settings_.coolingSurface * dt / settings_.thermalCapacity;
    if (boostLife_ > 0.0 && wear_.boostLifeUse) {
        boostLife_ -= wear_.boostLifeUse(dt, boostFraction_, boost(), temperature_);
    }
    if (static_cast<float>(heatLife_) > 0.0f && wear_.heatLifetime) {
        heatLife_ -= static_cast<double>(dt) * 100.0 / (3600.0 * wear_.heatLifetime(heatLoad_, temperature_));
    }
    const float heatLife = static_cast<float>(heatLife_);
    if (heatLife < 10.0f) damage_ = 1.0f - std::max(0.0f, heatLife / 10.0f);
    if (boostLife_ < 0.0) damage_ = 1.0f;
}

void Turbocharger::setWastegateFactor(float factor) { wastegateFactor_ = settings_.adjustable ? factor : 1.0f; }

void Turbocharger::reset() {
    boostFraction_ = 0.0f;
    heatLife_ = kNewLife;
    temperature_ = kStartTemperature;
    boostLife_ = kNewLife;
}

}  // namespace qv
