// Runtime values: saturation and wrapping under limit records, values the physics accepts,
// tyre windows and the predicted pit-stop time.
#include "qvPhysicsQX/CarRuntimeRules.h"

#include "CarDataCache.pb.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv {
namespace {

TEST(CarRuntimeRules, ElectronicsSaturate) {
    struct Case {
        int32_t value, min, max, result;
    };
    for (const Case& c : {
             Case{5, 0, 8, 5}, Case{9, 0, 8, 8},  // above the maximum: the maximum
             Case{-1, 0, 8, 0},                   // below the minimum: the minimum
             Case{3, 2, 2, 2},                    // maximum equal to minimum: pinned
             Case{3, 0, -1, 0},                   // maximum below 0: pinned
         }) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(saturateElectronicsValue(c.value, c.min, c.max), c.result);
    }
    EXPECT_FLOAT_EQ(saturateElectronicsValue(0.45f, 0.5f, 0.7f), 0.5f);
    EXPECT_FLOAT_EQ(saturateElectronicsValue(0.9f, 0.5f, 0.7f), 0.7f);
}

TEST(CarRuntimeRules, OnlyChangedElectronicsAreLimited) {
    CarElectronicsValues min, max, previous, values;
    max.set_tc_level(8);
    max.set_abs_level(8);
    previous.set_abs_level(11);  // unchanged, even though out of range
    values.set_abs_level(11);
    values.set_tc_level(12);
    limitChangedElectronics(values, previous, min, max);
    EXPECT_EQ(values.tc_level(), 8);
    EXPECT_EQ(values.abs_level(), 11);
}

TEST(CarRuntimeRules, InstrumentationWraps) {
    struct Case {
        int32_t value, min, max, result;
    };
    for (const Case& c : {
             Case{4, 0, 3, 0},   // one above the maximum: back to the first stage
             Case{-1, 0, 3, 3},  // below the minimum: the last stage
             Case{2, 0, 3, 2},
             Case{5, 1, 1, 1},
             Case{5, 1, -1, 1},
         }) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(wrapInstrumentationStage(c.value, c.min, c.max), c.result);
    }

    CarInstrumentationValues min, max, values;
    max.set_main_light_stage(2);
    max.set_rain_lights(true);
    max.set_selected_display_index(1);
    for (int display = 0; display < 2; ++display) {
        min.add_display_indexes();
        max.add_display_indexes()->set_current_page_index(4);
        values.add_display_indexes()->set_current_page_index(5);
    }
    values.set_main_light_stage(3);
    values.set_rain_lights(true);
    values.set_warning_lights(true);  // its maximum is false
    values.set_selected_display_index(1);
    limitInstrumentation(values, min, max);
    EXPECT_EQ(values.main_light_stage(), 0);
    EXPECT_TRUE(values.rain_lights());
    EXPECT_FALSE(values.warning_lights());
    EXPECT_EQ(values.display_indexes(1).current_page_index(), 0);
    EXPECT_EQ(values.display_indexes(0).current_page_index(), 5);  // not the selected display

    values.set_selected_display_index(1);
    max.mutable_display_indexes()->RemoveLast();  // no limits for that display: left alone
    values.mutable_display_indexes(1)->set_current_page_index(9);
    limitInstrumentation(values, min, max);
    EXPECT_EQ(values.display_indexes(1).current_page_index(), 9);
}

TEST(CarRuntimeRules, SwitchingOnAnIndicatorSwitchesTheOthersOff) {
    CarInstrumentationValues present;
    present.set_warning_lights(true);
    present.set_direction_light_left(true);
    CarInstrumentationValues request = present;
    request.set_direction_light_right(true);
    applyIndicatorExclusivity(request, present);
    EXPECT_TRUE(request.direction_light_right());
    EXPECT_FALSE(request.direction_light_left());
    EXPECT_FALSE(request.warning_lights());

    // Lights already on in the present values change nothing.
    CarInstrumentationValues unchanged = present;
    applyIndicatorExclusivity(unchanged, present);
    EXPECT_TRUE(unchanged.warning_lights());
    EXPECT_TRUE(unchanged.direction_light_left());
}

TEST(CarRuntimeRules, ValuesThePhysicsAccepts) {
    EXPECT_EQ(acceptedLevel(13, 12, 4), 4);
    EXPECT_EQ(acceptedLevel(-1, 12, 4), 4);
    EXPECT_EQ(acceptedLevel(11, 12, 4), 11);
    EXPECT_EQ(selectedEngineMap(9, 3), 2);
    EXPECT_EQ(selectedEngineMap(-1, 3), 2);  // taken as unsigned
    EXPECT_EQ(selectedEngineMap(1, 3), 1);
    EXPECT_EQ(acceptedPerformanceMode(3, 3), 0);
    EXPECT_EQ(acceptedPerformanceMode(2, 3), 2);
    EXPECT_EQ(acceptedPerformanceMode(-1, 3), 0);
    EXPECT_FLOAT_EQ(acceptedBrakeBias(0.56789f, 0.0f, 1.0f), 0.568f);
    EXPECT_FLOAT_EQ(acceptedBrakeBias(0.56789f, 0.5f, 0.55f), 0.55f);
    EXPECT_FLOAT_EQ(acceptedBrakeBias(1.5f, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(acceptedFraction(-0.2f), 0.0f);
    EXPECT_FLOAT_EQ(roundToThousandths(-0.0125f), -0.013f);  // halves away from zero
}

TEST(CarRuntimeRules, TyreWindows) {
    const auto expectWindow = [](const PhysicsOptimalRange& range, float a, float b, float c, float d) {
        EXPECT_FLOAT_EQ(range.min_value(), a);
        EXPECT_FLOAT_EQ(range.opt_min_value(), b);
        EXPECT_FLOAT_EQ(range.opt_max_value(), c);
        EXPECT_FLOAT_EQ(range.max_value(), d);
    };
    expectWindow(tyreTemperatureWindow(80.0f, 100.0f), 50.0f, 80.0f, 100.0f, 130.0f);
    expectWindow(tyreCoreTemperatureWindow(80.0f, 100.0f), 60.0f, 80.0f, 100.0f, 120.0f);
    expectWindow(tyrePressureWindow(27.0f), 21.0f, 24.0f, 30.0f, 33.0f);
    expectWindow(tyrePressureWindow(0.0f), 20.0f, 23.0f, 29.0f, 32.0f);
    expectWindow(brakeTemperatureWindow(), 150.0f, 400.0f, 650.0f, 800.0f);
    EXPECT_EQ(publishedTreadDepth(0.005f), 20.0f);
    EXPECT_EQ(publishedTreadDepth(7.5f), 7.5f);
}

TEST(CarRuntimeRules, PredictedPitTime) {
    CarPitStopValues plan;
    plan.set_fuel_to_add(20.0f);
    plan.set_change_front_tyres(true);
    plan.set_change_rear_tyres(true);
    EXPECT_EQ(predictPitTime(plan, 100.0f, 0.0f), 30.0f);
    EXPECT_EQ(predictPitTime(plan, 100.0f, 12.0f), 42.0f);

    plan.set_change_rear_tyres(false);
    EXPECT_EQ(predictPitTime(plan, 100.0f, 0.0f), 15.0f);
    plan.set_change_front_tyres(false);
    EXPECT_EQ(predictPitTime(plan, 100.0f, 0.0f), 7.0f);
    EXPECT_EQ(predictPitTime(plan, 5.0f, 0.0f), 4.0f);  // limited to the free space
    EXPECT_EQ(predictPitTime(plan, 0.0f, 0.0f), 0.0f);  // nothing added: no fixed 3 s
    plan.set_fuel_to_add(-5.0f);
    EXPECT_EQ(predictPitTime(plan, 100.0f, 0.0f), 0.0f);
}

}  // namespace
}  // namespace qv
