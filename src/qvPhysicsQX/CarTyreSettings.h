#pragma once
// The tyre runtime settings the physics publishes for a car, and what a tyre request
// changes on each wheel.

#include "CarDataCache.pb.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv {

// What the physics knows of one tyre compound once it is loaded (units of the tyre data).
struct TyreCompoundInfo {
    std::string name;
    int32_t kind = 0;  // the compound's tyre_compound value
    float treadHeightMm = 0.0f;
    float radius = 0.0f;  // m
    float optimalLowTemperature = 0.0f;
    float optimalHighTemperature = 0.0f;
    float idealPressure = 0.0f;  // 0 stands for 26
};

// The settings record of a car: compound indices with their ranges, one entry per compound
// in every per-axle list (front axle first, in tyre data order) and one pressure per wheel.
CarTyresRuntimeSettings makeTyresRuntimeSettings(const PGUID& carId, std::span<const TyreCompoundInfo> front,
                                                 std::span<const TyreCompoundInfo> rear, int32_t frontCompound,
                                                 int32_t rearCompound, std::span<const float> wheelPressures);

// What a request does to one wheel.
struct TyreWheelChange {
    int wheel = 0;
    std::optional<int32_t> newCompound;  // set when the axle's change flag is set: new tyre fitted
    float pressure = 0.0f;
};
// One change per wheel that has a pressure entry (at most four): wheels 0 and 1 belong to the
// front axle, 2 and 3 to the rear; every touched wheel takes its pressure.
std::vector<TyreWheelChange> tyreRequestChanges(const CarTyresRuntimeSettings& request, int wheelCount = 4);

}  // namespace qv
