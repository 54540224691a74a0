// Step indices, sliders and curve readings of one setup limit record.
#include "qvPhysicsQX/SetupLimitSteps.h"

#include "CarSetupLimits.pb.h"
#include "Math.pb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

SetupSettingLimits record(float min, float max, float step, bool modifiable = true) {
    SetupSettingLimits limits;
    limits.set_min(min);
    limits.set_max(max);
    limits.set_step(step);
    limits.set_is_modifiable(modifiable);
    limits.set_unit("mm");
    return limits;
}

// The curve (0, 10), (1, 20), (2, 40) on a record of range 0..2.
SetupSettingLimits curvedRecord() {
    SetupSettingLimits limits = record(0.0f, 2.0f, 0.1f);
    for (auto [t, value] : {std::pair{0.0f, 10.0f}, {1.0f, 20.0f}, {2.0f, 40.0f}}) {
        auto* point = limits.mutable_curve()->add_points();
        point->set_t(t);
        point->set_value(value);
    }
    return limits;
}

TEST(SetupLimitSteps, StepIndices) {
    const SetupSettingLimits limits = record(2.0f, 8.0f, 0.5f);
    EXPECT_EQ(setupLastStepIndex(limits), 12);
    struct Case {
        float value;
        int32_t index;
    };
    for (const Case& c : {
             Case{2.0f, 0},
             Case{3.74f, 3},  // truncated, not rounded
             Case{3.5f, 3},
             Case{8.0f, 12},
             Case{1.0f, -2},  // below min: callers range-check
             Case{std::numeric_limits<float>::quiet_NaN(), 0},
             Case{std::numeric_limits<float>::infinity(), 0},
         }) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(setupStepIndex(limits, c.value), c.index);
    }
    EXPECT_FLOAT_EQ(setupStepValue(limits, 3), 3.5f);
    EXPECT_FLOAT_EQ(setupStepValue(limits, 12), 8.0f);
}

TEST(SetupLimitSteps, RecordWithoutStepHasOnePosition) {
    for (float step : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(step);
        const SetupSettingLimits limits = record(2.0f, 8.0f, step);
        EXPECT_EQ(setupLastStepIndex(limits), 0);
        EXPECT_EQ(setupStepIndex(limits, 5.0f), 0);
        SetupSettingLimits hidden = limits;
        hidden.set_hide_value(true);
        const SetupSlider slider = makeSetupSlider(hidden, 5.0f, "x");
        EXPECT_EQ(slider.value, 1.0f);
        EXPECT_EQ(slider.max, 1.0f);
    }
    // A huge range does not overflow the index.
    EXPECT_EQ(setupLastStepIndex(record(0.0f, 3e9f, 0.5f)), std::numeric_limits<int32_t>::max());
}

TEST(SetupLimitSteps, Sliders) {
    SetupSettingLimits plain = record(2.0f, 8.0f, 0.5f);
    SetupSlider slider = makeSetupSlider(plain, 3.5f, "arbs0_FL");
    EXPECT_EQ(slider.name, "arbs0_FL");
    EXPECT_TRUE(slider.isActive);
    EXPECT_FLOAT_EQ(slider.value, 3.5f);
    EXPECT_FLOAT_EQ(slider.min, 2.0f);
    EXPECT_FLOAT_EQ(slider.max, 8.0f);
    EXPECT_FLOAT_EQ(slider.step, 0.5f);
    EXPECT_EQ(slider.unit, "mm");
    EXPECT_EQ(slider.precision, 0.0f);

    SetupSettingLimits negative = plain;
    negative.set_is_negative(true);
    slider = makeSetupSlider(negative, 3.5f, "n");
    EXPECT_FLOAT_EQ(slider.value, -3.5f);
    EXPECT_FLOAT_EQ(slider.min, -8.0f);
    EXPECT_FLOAT_EQ(slider.max, -2.0f);
    EXPECT_EQ(slider.unit, "mm");
    EXPECT_FLOAT_EQ(setupValueFromSlider(negative, -3.5f), 3.5f);

    SetupSettingLimits hidden = plain;
    hidden.set_hide_value(true);
    hidden.set_treat_as_boolean(true);
    hidden.set_is_modifiable(false);
    slider = makeSetupSlider(hidden, 3.5f, "h");
    EXPECT_FALSE(slider.isActive);
    EXPECT_TRUE(slider.hideValue);
    EXPECT_TRUE(slider.treatAsBoolean);
    EXPECT_FLOAT_EQ(slider.value, 4.0f);
    EXPECT_FLOAT_EQ(slider.min, 1.0f);
    EXPECT_FLOAT_EQ(slider.max, 13.0f);
    EXPECT_FLOAT_EQ(slider.step, 1.0f);
    EXPECT_EQ(slider.unit, "");  // a step number has no unit
    EXPECT_FLOAT_EQ(setupValueFromSlider(hidden, 4.0f), 3.5f);

    hidden.set_is_negative(true);
    EXPECT_FLOAT_EQ(makeSetupSlider(hidden, 3.5f, "h").value, 10.0f);  // counts down from max
    EXPECT_FLOAT_EQ(setupValueFromSlider(hidden, 4.0f), 6.5f);
}

TEST(SetupLimitSteps, CurveReadings) {
    const SetupSettingLimits limits = curvedRecord();
    struct Case {
        float stored;
        float slider;
    };
    for (const Case& c : {
             Case{30.0f, 1.5f},
             Case{50.0f, 2.0f},  // above the last value: the last t
             Case{10.0f, 0.0f},
             Case{5.0f, 0.0f},  // at or below the first value: the first t
             Case{15.0f, 0.5f},
         }) {
        SCOPED_TRACE(c.stored);
        EXPECT_FLOAT_EQ(setupSliderCoordinate(limits, c.stored), c.slider);
    }
    struct Commit {
        float slider;
        float stored;
    };
    for (const Commit& c : {
             Commit{1.5f, 30.0f},
             Commit{0.25f, 12.5f},
             Commit{3.0f, 40.0f},  // limited to max 2 first
             Commit{-1.0f, 10.0f},
             Commit{2.0f, 40.0f},
         }) {
        SCOPED_TRACE(c.slider);
        float slider = c.slider;
        float target = -1.0f;
        ASSERT_TRUE(commitSetupValue(limits, slider, &target));
        EXPECT_FLOAT_EQ(target, c.stored);
    }
}

TEST(SetupLimitSteps, CommitLimitsOnlyModifiableRecords) {
    float slider = 9.0f;
    float target = 5.0f;
    EXPECT_TRUE(commitSetupValue(record(2.0f, 8.0f, 0.5f), slider, &target));
    EXPECT_EQ(target, 8.0f);
    EXPECT_EQ(slider, 8.0f);

    slider = 9.0f;
    target = 5.0f;
    EXPECT_FALSE(commitSetupValue(record(2.0f, 8.0f, 0.5f, false), slider, &target));
    EXPECT_EQ(target, 5.0f);
}

TEST(SetupLimitSteps, CurveEdges) {
    CurveDataEx single;
    auto* point = single.add_points();
    point->set_t(1.0f);
    point->set_value(7.0f);
    EXPECT_EQ(curveStoredValue(single, 0.5f), 7.0f);
    EXPECT_EQ(curveStoredValue(single, 3.0f), 7.0f);
    EXPECT_EQ(curveSliderPosition(single, 100.0f), 1.0f);

    // Keys that span nothing hold the first value on either side.
    CurveDataEx flat = single;
    auto* second = flat.add_points();
    second->set_t(1.0f);
    second->set_value(9.0f);
    EXPECT_EQ(curveStoredValue(flat, 0.5f), 7.0f);
    EXPECT_EQ(curveStoredValue(flat, 3.0f), 7.0f);

    const CurveDataEx none;
    EXPECT_EQ(curveStoredValue(none, 0.5f), 0.5f);
    EXPECT_EQ(curveSliderPosition(none, 0.5f), 0.5f);

    const SetupSettingLimits curved = curvedRecord();
    EXPECT_EQ(curveStoredValue(curved.curve(), std::numeric_limits<float>::quiet_NaN()), 10.0f);
}

}  // namespace
}  // namespace qv
