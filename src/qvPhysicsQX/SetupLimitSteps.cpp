#include "qvPhysicsQX/SetupLimitSteps.h"

#include "CarSetupLimits.pb.h"
#include "Math.pb.h"
#include "qvCommon/Curve.h"
#include "qvCommon/KeyedCurve.h"

#include <cmath>
#include <limits>

namespace qv {
namespace {

bool hasStep(const SetupSettingLimits& limits) { return limits.step() > 0.0f && std::isfinite(limits.step()); }

}  // namespace

// Truncation toward zero that stays defined for values no int32 holds.
int32_t truncateSetupValue(float value) {
    if (!std::isfinite(value)) return 0;
    constexpr float kLow = static_cast<float>(std::numeric_limits<int32_t>::min());
    constexpr float kHigh = 2147483520.0f;  // largest float below 2^31
    if (value <= kLow) return std::numeric_limits<int32_t>::min();
    if (value >= kHigh) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int32_t setupStepIndex(const SetupSettingLimits& limits, float value) {
    if (!hasStep(limits)) return 0;
    return truncateSetupValue((value - limits.min()) / limits.step());
}

float setupStepValue(const SetupSettingLimits& limits, int32_t index) {
    return limits.min() + static_cast<float>(index) * limits.step();
}

int32_t setupLastStepIndex(const SetupSettingLimits& limits) {
    if (!hasStep(limits)) return 0;
    return truncateSetupValue((limits.max() - limits.min()) / limits.step());
}

float curveSliderPosition(const CurveDataEx& curve, float storedValue) {
    if (curve.points().empty()) return storedValue;
    Curve lookup;
    lookup.loadCurveDataEx(curve);
    return lookup.getInverseValue(storedValue);
}

float curveStoredValue(const CurveDataEx& curve, float sliderPosition) {
    const auto& points = curve.points();
    if (points.empty()) return sliderPosition;
    // Keys that span nothing hold the first value; the plain evaluation would give the last
    // one past the key.
    if (points[0].t() == points[points.size() - 1].t()) return points[0].value();
    return evaluateCurveExUniform(curve, sliderPosition);
}

float setupSliderCoordinate(const SetupSettingLimits& limits, float storedValue) {
    return curveSliderPosition(limits.curve(), storedValue);
}

float limitToSetupRange(const SetupSettingLimits& limits, float value) {
    if (value > limits.max()) return limits.max();
    if (value < limits.min()) return limits.min();
    return value;
}

float setupCommittedValue(const SetupSettingLimits& limits, float sliderCoordinate) {
    return curveStoredValue(limits.curve(), limitToSetupRange(limits, sliderCoordinate));
}

bool commitSetupValue(const SetupSettingLimits& limits, float& sliderCoordinate, float* target) {
    if (!limits.is_modifiable()) return false;
    sliderCoordinate = limitToSetupRange(limits, sliderCoordinate);
    if (target != nullptr) *target = curveStoredValue(limits.curve(), sliderCoordinate);
    return true;
}

SetupSlider makeSetupSlider(const SetupSettingLimits& limits, float sliderCoordinate, const std::string& name) {
    SetupSlider slider;
    slider.name = name;
    slider.isActive = limits.is_modifiable();
    slider.hideValue = limits.hide_value();
    slider.treatAsBoolean = limits.treat_as_boolean();
    if (limits.hide_value()) {
        // A record without a positive step has a single position.
        const bool stepped = hasStep(limits);
        const float fromStart =
            limits.is_negative() ? limits.max() - sliderCoordinate : sliderCoordinate - limits.min();
        slider.value = stepped ? static_cast<float>(truncateSetupValue(fromStart / limits.step() + 1.0f)) : 1.0f;
        slider.min = 1.0f;
        slider.max = stepped ? (limits.max() - limits.min()) / limits.step() + 1.0f : 1.0f;
        slider.step = 1.0f;
        return slider;
    }
    slider.unit = limits.unit();
    slider.step = limits.step();
    if (limits.is_negative()) {
        slider.value = -sliderCoordinate;
        slider.min = -limits.max();
        slider.max = -limits.min();
    } else {
        slider.value = sliderCoordinate;
        slider.min = limits.min();
        slider.max = limits.max();
    }
    return slider;
}

float setupValueFromSlider(const SetupSettingLimits& limits, float sliderValue) {
    if (limits.hide_value()) {
        const float steps = (sliderValue - 1.0f) * limits.step();
        return limits.is_negative() ? limits.max() - steps : limits.min() + steps;
    }
    return limits.is_negative() ? -sliderValue : sliderValue;
}

}  // namespace qv
