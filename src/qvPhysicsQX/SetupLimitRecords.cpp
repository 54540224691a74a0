#include "qvPhysicsQX/SetupLimitRecords.h"

#include "CarSetup.pb.h"
#include "CarSetupLimits.pb.h"
#include "qvPhysicsQX/SetupLimitSteps.h"

#include <algorithm>

namespace qv {
namespace {

using V = CarElectronicsValues;

template <typename T>
T limitTo(T value, T min, T max) {
    if (value > max) return max;
    if (value < min) return min;
    return value;
}

void levelRecords(ElectronicsLimitRecords& records, const SetupSettingLimits& record, void (V::*set)(int32_t)) {
    (records.min.*set)(truncateSetupValue(record.min()));
    (records.max.*set)(truncateSetupValue(record.max()));
    (records.modifiable.*set)(record.is_modifiable() ? 1 : 0);
}

void fractionRecords(ElectronicsLimitRecords& records, const SetupSettingLimits& record, void (V::*set)(float)) {
    (records.min.*set)(record.min() / 100.0f);
    (records.max.*set)(record.max() / 100.0f);
    (records.modifiable.*set)(record.is_modifiable() ? 1.0f : 0.0f);
}

void stepRecords(ElectronicsLimitRecords& records, const SetupSettingLimits& record, bool allowed,
                 void (V::*set)(int32_t)) {
    if (!allowed) return;
    (records.min.*set)(0);
    (records.max.*set)(setupLastStepIndex(record));
    (records.modifiable.*set)(1);
}

}  // namespace

ElectronicsLimitRecords electronicsLimitRecords(const CarSetupDataLimits& limits, CockpitControls controls) {
    ElectronicsLimitRecords records;
    const auto& electronics = limits.electronics();
    levelRecords(records, electronics.tc1(), &V::set_tc_level);
    levelRecords(records, electronics.tc2(), &V::set_tc_cut_level);
    levelRecords(records, electronics.abs(), &V::set_abs_level);
    levelRecords(records, electronics.esc(), &V::set_esc_level);
    levelRecords(records, electronics.ebb(), &V::set_ebb_level);
    levelRecords(records, electronics.engine_map(), &V::set_engine_map_level);
    levelRecords(records, electronics.ers_deployment_map(), &V::set_ers_deployment_map);
    fractionRecords(records, electronics.turbo_boost_lv(), &V::set_turbo_level);
    fractionRecords(records, electronics.ers_recharge_lv(), &V::set_ers_recharge_map);
    records.min.set_is_ers_heat_charging_on(electronics.ers_heat_charging().min() != 0.0f);
    records.max.set_is_ers_heat_charging_on(electronics.ers_heat_charging().max() != 0.0f);
    records.modifiable.set_is_ers_heat_charging_on(electronics.ers_heat_charging().is_modifiable());

    const auto& balance = limits.mechanical_balance();
    records.hasBrakeBiasLimits =
        limits.has_mechanical_balance() && balance.has_brakes() && balance.brakes().has_front_bias();
    if (records.hasBrakeBiasLimits) fractionRecords(records, balance.brakes().front_bias(), &V::set_brake_bias);

    const auto& differential = balance.differential();
    stepRecords(records, differential.power(), controls.differential, &V::set_diff_power_level);
    stepRecords(records, differential.coast(), controls.differential, &V::set_diff_coast_level);
    const auto damper = [&](int entry) -> const DamperSettingsLimits& {
        return entry < limits.dampers_size() ? limits.dampers(entry) : DamperSettingsLimits::default_instance();
    };
    stepRecords(records, damper(0).slow_bump(), controls.dampers, &V::set_front_bump_damper_level);
    stepRecords(records, damper(0).slow_rebound(), controls.dampers, &V::set_front_rebound_damper_level);
    stepRecords(records, damper(2).slow_bump(), controls.dampers, &V::set_rear_bump_damper_level);
    stepRecords(records, damper(2).slow_rebound(), controls.dampers, &V::set_rear_rebound_damper_level);
    return records;
}

void limitElectronicsToRecords(CarElectronicsValues& values, const ElectronicsLimitRecords& records) {
    const auto limit = [&](auto get, auto set) {
        (values.*set)(limitTo((values.*get)(), (records.min.*get)(), (records.max.*get)()));
    };
    limit(&V::tc_level, &V::set_tc_level);
    limit(&V::tc_cut_level, &V::set_tc_cut_level);
    limit(&V::abs_level, &V::set_abs_level);
    limit(&V::esc_level, &V::set_esc_level);
    limit(&V::ebb_level, &V::set_ebb_level);
    limit(&V::engine_map_level, &V::set_engine_map_level);
    limit(&V::ers_deployment_map, &V::set_ers_deployment_map);
    limit(&V::turbo_level, &V::set_turbo_level);
    limit(&V::ers_recharge_map, &V::set_ers_recharge_map);
    limit(&V::is_ers_heat_charging_on, &V::set_is_ers_heat_charging_on);
    if (records.hasBrakeBiasLimits) limit(&V::brake_bias, &V::set_brake_bias);
    limit(&V::diff_power_level, &V::set_diff_power_level);
    limit(&V::diff_coast_level, &V::set_diff_coast_level);
    limit(&V::front_bump_damper_level, &V::set_front_bump_damper_level);
    limit(&V::front_rebound_damper_level, &V::set_front_rebound_damper_level);
    limit(&V::rear_bump_damper_level, &V::set_rear_bump_damper_level);
    limit(&V::rear_rebound_damper_level, &V::set_rear_rebound_damper_level);
}

CarElectronicsValues electronicsFromSetup(const CarSetupData& setup, const CarSetupDataLimits& limits,
                                          CockpitControls controls) {
    CarElectronicsValues values;
    const auto& electronics = setup.electronics();
    values.set_tc_level(truncateSetupValue(electronics.tc1()));
    values.set_tc_cut_level(truncateSetupValue(electronics.tc2()));
    values.set_abs_level(truncateSetupValue(electronics.abs()));
    values.set_esc_level(truncateSetupValue(electronics.esc()));
    values.set_ebb_level(truncateSetupValue(electronics.ebb()));
    values.set_engine_map_level(truncateSetupValue(electronics.engine_map()));
    values.set_ers_deployment_map(truncateSetupValue(electronics.ers_deployment_map()));
    values.set_brake_bias(setup.mechanical_balance().brakes().front_bias() / 100.0f);
    values.set_turbo_level(electronics.turbo_boost_lv() / 100.0f);
    values.set_ers_recharge_map(electronics.ers_recharge_lv() / 100.0f);
    values.set_is_ers_heat_charging_on(electronics.ers_heat_charging() != 0.0f);

    if (controls.differential) {
        const auto& differential = setup.mechanical_balance().differential();
        const auto& records = limits.mechanical_balance().differential();
        values.set_diff_power_level(setupStepIndex(records.power(), differential.power()));
        values.set_diff_coast_level(setupStepIndex(records.coast(), differential.coast()));
    }
    if (controls.dampers) {
        const auto level = [&](int entry, bool bump) {
            const auto& record =
                entry < limits.dampers_size() ? limits.dampers(entry) : DamperSettingsLimits::default_instance();
            const auto& damper =
                entry < setup.dampers_size() ? setup.dampers(entry) : DamperSettings::default_instance();
            return bump ? setupStepIndex(record.slow_bump(), damper.slow_bump())
                        : setupStepIndex(record.slow_rebound(), damper.slow_rebound());
        };
        values.set_front_bump_damper_level(level(0, true));
        values.set_front_rebound_damper_level(level(0, false));
        values.set_rear_bump_damper_level(level(2, true));
        values.set_rear_rebound_damper_level(level(2, false));
    }
    return values;
}

PitStopLimitRecords pitStopLimitRecords(const CarSetupDataLimits& limits, int wheelCount) {
    PitStopLimitRecords records;
    for (int wheel = 0; wheel < wheelCount; ++wheel) {
        const auto& pressure = wheel < limits.alignments_size() ? limits.alignments(wheel).pressure()
                                                                : SetupSettingLimits::default_instance();
        records.min.add_tyre_pressure(pressure.min());
        records.max.add_tyre_pressure(pressure.max());
        records.modifiable.add_tyre_pressure(1.0f);
    }
    records.min.set_fuel_to_add(0.0f);
    records.max.set_fuel_to_add(limits.fuel_strategy().fuel().max());
    records.modifiable.set_fuel_to_add(1.0f);
    records.modifiable.set_front_tyre_compound(1);
    records.modifiable.set_rear_tyre_compound(1);
    records.modifiable.set_change_front_tyres(true);
    records.modifiable.set_change_rear_tyres(true);
    records.modifiable.set_repair_body(true);
    records.modifiable.set_repair_suspensions(true);
    records.modifiable.set_serve_stop_and_go_penalty(true);
    records.modifiable.set_repair_engine(false);
    return records;
}

std::optional<float> maxFuelCapacity(const CarSetupDataLimits* limits, std::optional<float> definitionMaxFuel) {
    if (limits != nullptr && limits->has_fuel_strategy() && limits->fuel_strategy().has_fuel()) {
        return limits->fuel_strategy().fuel().max();
    }
    return definitionMaxFuel;
}

int32_t wingAnimationStage(const SetupSettingLimits& record, float angle) {
    const auto& points = record.curve().points();
    if (!points.empty()) {
        for (const auto& point : points) {
            if (point.value() == angle) return truncateSetupValue(point.t());
        }
        return 0;
    }
    // Only the positions around the angle's own index can hold it exactly; searching them
    // keeps a record with a huge range from being walked step by step.
    const int64_t last = setupLastStepIndex(record);
    const int64_t near = setupStepIndex(record, angle);
    for (int64_t i = std::max<int64_t>(0, near - 1); i <= std::min<int64_t>(last, near + 1); ++i) {
        if (setupStepValue(record, static_cast<int32_t>(i)) == angle) return static_cast<int32_t>(i);
    }
    return 0;
}

}  // namespace qv
