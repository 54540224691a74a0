#include "qvPhysicsQX/CarTyreSettings.h"

#include "qvPhysicsQX/CarRuntimeRules.h"

#include <algorithm>

namespace qv {
namespace {

void setCompound(PhysicsCarDataCacheIntSetting* setting, int32_t current, size_t count) {
    setting->set_current_value(current);
    setting->set_min_value(0);
    setting->set_max_value(static_cast<int32_t>(count) - 1);
}

struct AxleLists {
    google::protobuf::RepeatedPtrField<std::string>* names;
    google::protobuf::RepeatedField<int32_t>* kinds;
    google::protobuf::RepeatedField<float>* treads;
    google::protobuf::RepeatedField<float>* radii;
    google::protobuf::RepeatedPtrField<PhysicsOptimalRange>* temperature;
    google::protobuf::RepeatedPtrField<PhysicsOptimalRange>* coreTemperature;
    google::protobuf::RepeatedPtrField<PhysicsOptimalRange>* pressure;
    google::protobuf::RepeatedPtrField<PhysicsOptimalRange>* brakeTemperature;
};

void fillAxle(const AxleLists& lists, std::span<const TyreCompoundInfo> compounds) {
    for (const auto& compound : compounds) {
        *lists.names->Add() = compound.name;
        lists.kinds->Add(compound.kind);
        lists.treads->Add(publishedTreadDepth(compound.treadHeightMm));
        lists.radii->Add(compound.radius);
        *lists.temperature->Add() =
            tyreTemperatureWindow(compound.optimalLowTemperature, compound.optimalHighTemperature);
        *lists.coreTemperature->Add() =
            tyreCoreTemperatureWindow(compound.optimalLowTemperature, compound.optimalHighTemperature);
        *lists.pressure->Add() = tyrePressureWindow(compound.idealPressure);
        *lists.brakeTemperature->Add() = brakeTemperatureWindow();
    }
}

}  // namespace

CarTyresRuntimeSettings makeTyresRuntimeSettings(const PGUID& carId, std::span<const TyreCompoundInfo> front,
                                                 std::span<const TyreCompoundInfo> rear, int32_t frontCompound,
                                                 int32_t rearCompound, std::span<const float> wheelPressures) {
    CarTyresRuntimeSettings settings;
    *settings.mutable_car_id() = carId;
    setCompound(settings.mutable_front_compound(), frontCompound, front.size());
    setCompound(settings.mutable_rear_compound(), rearCompound, rear.size());
    fillAxle({settings.mutable_front_compounds(), settings.mutable_front_compounds_type(),
              settings.mutable_front_treads_mm(), settings.mutable_front_radius_m(),
              settings.mutable_front_temperature_range(), settings.mutable_front_core_temperature_range(),
              settings.mutable_front_pressure_range(), settings.mutable_front_brake_temperature_range()},
             front);
    fillAxle({settings.mutable_rear_compounds(), settings.mutable_rear_compounds_type(),
              settings.mutable_rear_treads_mm(), settings.mutable_rear_radius_m(),
              settings.mutable_rear_temperature_range(), settings.mutable_rear_core_temperature_range(),
              settings.mutable_rear_pressure_range(), settings.mutable_rear_brake_temperature_range()},
             rear);
    for (const float pressure : wheelPressures) settings.add_pressures()->set_current_value(pressure);
    return settings;
}

std::vector<TyreWheelChange> tyreRequestChanges(const CarTyresRuntimeSettings& request, int wheelCount) {
    std::vector<TyreWheelChange> changes;
    const int touched = std::min(request.pressures_size(), wheelCount);
    for (int wheel = 0; wheel < touched; ++wheel) {
        const bool front = wheel < 2;
        TyreWheelChange change;
        change.wheel = wheel;
        if (front ? request.change_front_tyres() : request.change_rear_tyres()) {
            change.newCompound =
                front ? request.front_compound().current_value() : request.rear_compound().current_value();
        }
        change.pressure = request.pressures(wheel).current_value();
        changes.push_back(change);
    }
    return changes;
}

}  // namespace qv
