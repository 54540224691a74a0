#pragma once
// A turbocharger of an engine: boost from engine speed and throttle with spool lag, a
// wastegate cap, the temperature of the driving gas, and wear that takes boost away.

#include <functional>

class TurboData;

namespace qv {

// Configuration copied in at construction; the engine derives it from its TurboData.
struct TurbochargerSettings {
    float maxBoost = 0.0f;       // bar
    float lagUpRate = 0.0f;      // per second
    float lagDownRate = 0.0f;    // per second
    float plenumFactor = 0.0f;   // slows spool-up while the engine speed rises, per (rpm per ms)
    float referenceRpm = 0.0f;   // rpm at which the operating point saturates
    float rpmExponent = 0.0f;
    float throttleExponent = 0.0f;
    float wastegate = 0.0f;      // bar; 0 means no cap
    bool adjustable = false;     // the driver may move the wastegate
    float nominalBoost = 0.0f;   // bar, the boost of a heat load of heatScale
    float heatScale = 600.0f;
    float wearFactor = 0.0f;
    float reserved = 0.0f;
    float wearFactor2 = 0.0f;
    float thermalCapacity = 0.0f;  // J/K
    float heatTransfer = 15.0f;
    float coolingSurface = 0.0f;   // m^2
    float nominalTemperature = 0.0f;  // °C

    static TurbochargerSettings fromData(const TurboData& data);
};

// The wear formulas belong to the engine model; the turbocharger only keeps the budgets.
struct TurbochargerWearModel {
    // Hours the turbocharger lasts at this heat load and temperature (°C); the heat life
    // (100 when new) falls by dt * 100 / (3600 * hours). Unset: no heat wear.
    std::function<double(float heatLoad, float temperature)> heatLifetime;
    // Boost life used up in one step. Unset: no boost wear.
    std::function<double(double dt, double boostFraction, float boost, float temperature)> boostLifeUse;
};

class Turbocharger {
public:
    // Constants of the lifetime curve that the engine model's heat wear reads.
    static constexpr double kHeatCurveA = 38400.0;
    static constexpr double kHeatCurveB = -8200.0;
    static constexpr double kHeatCurveC = 0.0;
    static constexpr double kHeatCurveD = 17.0;
    static constexpr double kNewLife = 100.0;
    static constexpr float kStartTemperature = 25.0f;  // °C

    explicit Turbocharger(const TurbochargerSettings& settings, TurbochargerWearModel wear = {});

    // The boost (bar) this operating point settles at, wastegate and wear included.
    float targetBoost(float rpm, float throttle) const;
    // Moves the boost fraction towards the operating point over dt seconds; returns it.
    float spool(float throttle, float rpm, float dt);
    // The boost delivered now, bar.
    float boost() const;
    // Heat exchange with the driving gas (°C) and wear over dt seconds.
    void thermalStep(float dt, float gasTemperature, float rpm);
    void setWastegateFactor(float factor);
    // Back to a cold, spooled-down turbocharger with fresh life budgets; damage stays.
    void reset();

    float boostFraction() const { return boostFraction_; }
    float damage() const { return damage_; }         // 0..1, share of boost lost to wear
    float temperature() const { return temperature_; }  // °C
    float heatLoad() const { return heatLoad_; }
    float wastegateFactor() const { return wastegateFactor_; }
    double heatWearLife() const { return heatLife_; }
    double boostWearLife() const { return boostLife_; }
    const TurbochargerSettings& settings() const { return settings_; }

private:
    float operatingFraction(float rpm, float throttle) const;
    float wastegateCap(float fraction) const;

    TurbochargerSettings settings_;
    TurbochargerWearModel wear_;
    double heatLife_ = kNewLife;
    float temperature_ = kStartTemperature;
    double boostLife_ = kNewLife;
    float heatLoad_ = 0.0f;
    float damage_ = 0.0f;
    float wastegateFactor_ = 1.0f;
    float boostFraction_ = 0.0f;
    float lastRpm_ = 0.0f;
};

}  // namespace qv
