// Limit records the game car derives from a car's setup limits.
#include "qvPhysicsQX/SetupLimitRecords.h"

#include "CarSetup.pb.h"
#include "CarSetupLimits.pb.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

void setRange(SetupSettingLimits* record, float min, float max, float step = 1.0f) {
    record->set_min(min);
    record->set_max(max);
    record->set_step(step);
    record->set_is_modifiable(true);
}

CarSetupDataLimits carLimits() {
    CarSetupDataLimits limits;
    setRange(limits.mutable_electronics()->mutable_tc1(), 0.0f, 11.9f);
    setRange(limits.mutable_mechanical_balance()->mutable_brakes()->mutable_front_bias(), 50.0f, 70.0f);
    setRange(limits.mutable_electronics()->mutable_turbo_boost_lv(), 0.0f, 80.0f);
    setRange(limits.mutable_electronics()->mutable_ers_heat_charging(), 0.0f, 1.0f);
    setRange(limits.mutable_mechanical_balance()->mutable_differential()->mutable_power(), 2.0f, 8.0f, 0.5f);
    for (int i = 0; i < 4; ++i) setRange(limits.add_dampers()->mutable_slow_bump(), 1.0f, 21.0f);
    for (int i = 0; i < 4; ++i) setRange(limits.add_alignments()->mutable_pressure(), 20.0f + i, 30.0f + i);
    setRange(limits.mutable_fuel_strategy()->mutable_fuel(), 0.0f, 60.0f);
    return limits;
}

TEST(SetupLimitRecords, ElectronicsRecords) {
    const auto records = electronicsLimitRecords(carLimits(), {.differential = true, .dampers = false});
    EXPECT_EQ(records.max.tc_level(), 11);  // truncated
    EXPECT_EQ(records.modifiable.tc_level(), 1);
    EXPECT_EQ(records.modifiable.abs_level(), 0);  // absent record
    EXPECT_TRUE(records.hasBrakeBiasLimits);
    EXPECT_FLOAT_EQ(records.min.brake_bias(), 0.5f);
    EXPECT_FLOAT_EQ(records.max.brake_bias(), 0.7f);
    EXPECT_FLOAT_EQ(records.max.turbo_level(), 0.8f);
    EXPECT_FALSE(records.min.is_ers_heat_charging_on());
    EXPECT_TRUE(records.max.is_ers_heat_charging_on());
    EXPECT_EQ(records.max.diff_power_level(), 12);
    EXPECT_EQ(records.modifiable.diff_power_level(), 1);
    EXPECT_EQ(records.max.front_bump_damper_level(), 0);  // the definition does not allow it
    EXPECT_EQ(records.modifiable.front_bump_damper_level(), 0);

    CarElectronicsValues values;
    values.set_brake_bias(0.45f);
    values.set_tc_level(14);
    values.set_abs_level(3);
    limitElectronicsToRecords(values, records);
    EXPECT_FLOAT_EQ(values.brake_bias(), 0.5f);
    EXPECT_EQ(values.tc_level(), 11);
    EXPECT_EQ(values.abs_level(), 0);  // an absent record holds the level at 0
}

TEST(SetupLimitRecords, BrakeBiasWithoutRecordIsNotLimited) {
    CarSetupDataLimits limits = carLimits();
    limits.mutable_mechanical_balance()->mutable_brakes()->clear_front_bias();
    const auto records = electronicsLimitRecords(limits, {});
    EXPECT_FALSE(records.hasBrakeBiasLimits);
    CarElectronicsValues values;
    values.set_brake_bias(0.6f);
    limitElectronicsToRecords(values, records);
    EXPECT_FLOAT_EQ(values.brake_bias(), 0.6f);
}

TEST(SetupLimitRecords, ElectronicsFromSetup) {
    CarSetupData setup;
    setup.mutable_electronics()->set_tc1(2.9f);
    setup.mutable_electronics()->set_turbo_boost_lv(50.0f);
    setup.mutable_electronics()->set_ers_heat_charging(0.5f);
    setup.mutable_mechanical_balance()->mutable_brakes()->set_front_bias(58.0f);
    setup.mutable_mechanical_balance()->mutable_differential()->set_power(3.74f);
    for (float click : {5.0f, 6.0f, 7.0f, 8.0f}) setup.add_dampers()->set_slow_bump(click);

    const auto values = electronicsFromSetup(setup, carLimits(), {.differential = true, .dampers = true});
    EXPECT_EQ(values.tc_level(), 2);
    EXPECT_FLOAT_EQ(values.turbo_level(), 0.5f);
    EXPECT_FLOAT_EQ(values.brake_bias(), 0.58f);
    EXPECT_TRUE(values.is_ers_heat_charging_on());
    EXPECT_EQ(values.diff_power_level(), 3);
    EXPECT_EQ(values.front_bump_damper_level(), 4);
    EXPECT_EQ(values.rear_bump_damper_level(), 6);

    EXPECT_EQ(electronicsFromSetup(setup, carLimits(), {}).diff_power_level(), 0);
}

TEST(SetupLimitRecords, PitStopRecordsAndFuel) {
    const auto records = pitStopLimitRecords(carLimits());
    ASSERT_EQ(records.min.tyre_pressure_size(), 4);
    EXPECT_EQ(records.min.tyre_pressure(3), 23.0f);
    EXPECT_EQ(records.max.tyre_pressure(3), 33.0f);
    EXPECT_EQ(records.max.fuel_to_add(), 60.0f);
    EXPECT_EQ(records.modifiable.fuel_to_add(), 1.0f);
    EXPECT_TRUE(records.modifiable.serve_stop_and_go_penalty());
    EXPECT_FALSE(records.modifiable.repair_engine());

    const auto bare = pitStopLimitRecords(CarSetupDataLimits());
    EXPECT_EQ(bare.max.fuel_to_add(), 0.0f);  // no fuel record: no fuel may be added
    EXPECT_EQ(bare.max.tyre_pressure_size(), 4);

    const CarSetupDataLimits limits = carLimits();
    EXPECT_EQ(maxFuelCapacity(&limits, 90.0f), 60.0f);
    EXPECT_EQ(maxFuelCapacity(nullptr, 90.0f), 90.0f);
    const CarSetupDataLimits noFuel;
    EXPECT_EQ(maxFuelCapacity(&noFuel, 90.0f), 90.0f);
    EXPECT_EQ(maxFuelCapacity(nullptr, std::nullopt), std::nullopt);
}

TEST(SetupLimitRecords, WingStages) {
    SetupSettingLimits record;
    setRange(&record, 2.0f, 8.0f, 0.5f);
    EXPECT_EQ(wingAnimationStage(record, 3.5f), 3);
    EXPECT_EQ(wingAnimationStage(record, 3.6f), 0);  // no exact position

    for (auto [t, value] : {std::pair{0.0f, 10.0f}, {1.0f, 20.0f}, {2.0f, 40.0f}}) {
        auto* point = record.mutable_curve()->add_points();
        point->set_t(t);
        point->set_value(value);
    }
    EXPECT_EQ(wingAnimationStage(record, 40.0f), 2);
    EXPECT_EQ(wingAnimationStage(record, 3.5f), 0);

    SetupSettingLimits huge;
    setRange(&huge, 0.0f, 3e38f, 1e-30f);
    EXPECT_EQ(wingAnimationStage(huge, 1.0f), 0);  // answers at once
}

}  // namespace
}  // namespace qv
