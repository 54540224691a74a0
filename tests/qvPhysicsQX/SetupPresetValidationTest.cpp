// A preset the setup page did not save is brought into the car's limits when loaded.
#include "qvPhysicsQX/SetupPresetValidation.h"

#include "CarSetup.pb.h"
#include "CarSetupLimits.pb.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

void setRange(SetupSettingLimits* record, float min, float max, bool modifiable = true) {
    record->set_min(min);
    record->set_max(max);
    record->set_step(1.0f);
    record->set_is_modifiable(modifiable);
}

struct PresetFixture : ::testing::Test {
    PresetFixture() {
        auto* brakes = limits.mutable_mechanical_balance()->mutable_brakes();
        setRange(brakes->mutable_front_bias(), 50.0f, 70.0f);
        setRange(limits.mutable_mechanical_balance()->add_arbs(), 1.0f, 5.0f);  // front only
        for (int wheel = 0; wheel < 4; ++wheel) {
            setRange(limits.mutable_aero()->add_collar_positions(), 10.0f, 20.0f);
            setRange(limits.add_alignments()->mutable_pressure(), 20.0f, 30.0f);
            setRange(limits.add_suspensions()->mutable_bump_stop_up()->mutable_rate(), 100.0f, 200.0f);
        }
        setRange(limits.mutable_fuel_strategy()->mutable_fuel(), 0.0f, 60.0f);

        defaults.mutable_mechanical_balance()->mutable_brakes()->set_front_bias(58.0f);
        defaults.mutable_mechanical_balance()->add_arbs(3.0f);
        defaults.mutable_mechanical_balance()->add_arbs(4.0f);
        defaults.mutable_electronics()->set_tc1(2.0f);
        for (int wheel = 0; wheel < 4; ++wheel) defaults.add_alignments()->set_pressure(26.0f);

        preset.mutable_mechanical_balance()->mutable_brakes()->set_front_bias(75.0f);
        preset.mutable_mechanical_balance()->add_arbs(9.0f);
        preset.mutable_mechanical_balance()->add_arbs(9.0f);
        preset.mutable_electronics()->set_tc1(7.0f);
        preset.mutable_fuel_strategy()->set_fuel(45.0f);
        for (float collar : {5.0f, 15.0f, 25.0f, 12.0f}) preset.mutable_aero()->add_collar_positions_mm(collar);
    }

    CarSetupDataLimits limits;
    CarSetupData defaults;
    CarSetupData preset;
};

TEST_F(PresetFixture, ModifiableValuesAreLimitedOthersTakeTheDefault) {
    validateSetupPreset(preset, limits, defaults);
    const auto& balance = preset.mechanical_balance();
    EXPECT_EQ(balance.brakes().front_bias(), 70.0f);
    EXPECT_EQ(balance.arbs(0), 5.0f);
    EXPECT_EQ(balance.arbs(1), 4.0f);                 // no record for the rear bar
    EXPECT_EQ(preset.electronics().tc1(), 2.0f);      // absent record: not modifiable
    EXPECT_EQ(preset.fuel_strategy().fuel(), 45.0f);  // within range
    EXPECT_EQ(balance.brakes().torque_multiplier(), 0.0f);

    // Paired by position, so the collars meet collar_positions despite the name.
    const auto& collars = preset.aero().collar_positions_mm();
    EXPECT_EQ(std::vector<float>(collars.begin(), collars.end()), (std::vector<float>{10.0f, 15.0f, 20.0f, 12.0f}));
}

TEST_F(PresetFixture, CurvesAreNotConsulted) {
    auto* fuel = limits.mutable_fuel_strategy()->mutable_fuel();
    setRange(fuel, 0.0f, 2.0f);
    for (auto [t, value] : {std::pair{0.0f, 10.0f}, {2.0f, 40.0f}}) {
        auto* point = fuel->mutable_curve()->add_points();
        point->set_t(t);
        point->set_value(value);
    }
    preset.mutable_fuel_strategy()->set_fuel(30.0f);
    validateSetupPreset(preset, limits, defaults);
    EXPECT_EQ(preset.fuel_strategy().fuel(), 2.0f);
}

TEST_F(PresetFixture, NotModifiableFrontBiasTakesTheDefault) {
    limits.mutable_mechanical_balance()->mutable_brakes()->mutable_front_bias()->set_is_modifiable(false);
    validateSetupPreset(preset, limits, defaults);
    EXPECT_EQ(preset.mechanical_balance().brakes().front_bias(), 58.0f);
}

TEST_F(PresetFixture, WheelEntriesBeyondTheFourthAreLeftAlone) {
    for (float pressure : {10.0f, 40.0f, 25.0f, 31.0f, 99.0f}) preset.add_alignments()->set_pressure(pressure);
    for (int i = 0; i < 6; ++i) preset.add_suspensions()->mutable_bump_stop_up()->set_rate(500.0f);
    validateSetupPreset(preset, limits, defaults);
    std::vector<float> pressures;
    for (const auto& alignment : preset.alignments()) pressures.push_back(alignment.pressure());
    EXPECT_EQ(pressures, (std::vector<float>{20.0f, 30.0f, 25.0f, 30.0f, 99.0f}));
    EXPECT_EQ(preset.suspensions(3).bump_stop_up().rate(), 200.0f);  // nested messages are walked
    EXPECT_EQ(preset.suspensions(4).bump_stop_up().rate(), 500.0f);  // heave springs are not
}

TEST_F(PresetFixture, ShortListsAreSafe) {
    // Fewer setup entries than wheels, fewer limit records and a default without entries.
    preset.add_alignments()->set_pressure(40.0f);
    preset.add_alignments()->set_pressure(40.0f);
    limits.mutable_alignments()->DeleteSubrange(1, 3);
    defaults.clear_alignments();
    validateSetupPreset(preset, limits, defaults);
    ASSERT_EQ(preset.alignments_size(), 2);
    EXPECT_EQ(preset.alignments(0).pressure(), 30.0f);
    EXPECT_EQ(preset.alignments(1).pressure(), 0.0f);
}

TEST_F(PresetFixture, OnlyPresetsTheSetupPageDidNotSaveAreNormalised) {
    CarSetupData saved = preset;
    prepareSetupForSaving(saved);
    EXPECT_EQ(saved.version(), kSavedSetupVersion);
    const CarSetupData before = saved;
    EXPECT_FALSE(normalizeLoadedSetupPreset(saved, limits, defaults));
    EXPECT_EQ(saved.SerializeAsString(), before.SerializeAsString());

    EXPECT_TRUE(normalizeLoadedSetupPreset(preset, limits, defaults));
    EXPECT_EQ(preset.mechanical_balance().brakes().front_bias(), 70.0f);
}

}  // namespace
}  // namespace qv
