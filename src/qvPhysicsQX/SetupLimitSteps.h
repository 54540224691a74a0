#pragma once
// Readings of one setup limit record: cockpit step indices, the slider coordinate of a
// record with a curve, committing a slider value back into the setup and the slider that
// the setup page shows for a record.

#include <cstdint>
#include <string>

class CurveDataEx;
class SetupSettingLimits;

namespace qv {

// A setup value truncated toward zero: beyond int32 it saturates, a value that is not finite
// gives 0.
int32_t truncateSetupValue(float value);

// Cockpit step index of a value: (value - min) / step, truncated toward zero. Values below
// min give negative indices; callers range-check against 0..setupLastStepIndex. A record
// without a positive step, or a value that is not finite, gives 0.
int32_t setupStepIndex(const SetupSettingLimits& limits, float value);
// min + index * step.
float setupStepValue(const SetupSettingLimits& limits, int32_t index);
// (max - min) / step truncated: indices run from 0 to this. 0 without a positive step.
int32_t setupLastStepIndex(const SetupSettingLimits& limits);

// A stored setup value read backwards on a curve, into the curve's t: at or below the first
// point's value the first t, above the last point's value the last t, otherwise t
// interpolated between the first point whose value is not below the stored one and the
// point before it. A curve without points gives the stored value unchanged.
float curveSliderPosition(const CurveDataEx& curve, float storedValue);
// The curve evaluated at t, its points taken as evenly spaced between the first and last t.
// Outside that span the end values hold; a single point gives its value; no points give t.
float curveStoredValue(const CurveDataEx& curve, float sliderPosition);

// The record's value in the slider coordinate: through the curve when it has points.
float setupSliderCoordinate(const SetupSettingLimits& limits, float storedValue);
// Limits a slider-coordinate value to the record's range: above max gives max, otherwise
// below min gives min.
float limitToSetupRange(const SetupSettingLimits& limits, float value);
// The value a commit writes into the setup: limited to the range, then through the curve
// when it has points. Only meaningful for a modifiable record (see commitSetupValue).
float setupCommittedValue(const SetupSettingLimits& limits, float sliderCoordinate);
// Writes the committed value into *target when the record is modifiable; returns whether
// it wrote. The slider-coordinate value is limited in place as the setup page keeps it.
bool commitSetupValue(const SetupSettingLimits& limits, float& sliderCoordinate, float* target);

// One slider of the setup page.
struct SetupSlider {
    std::string name;
    float value = 0.0f;
    float min = 0.0f;
    float max = 0.0f;
    float step = 0.0f;
    float precision = 0.0f;
    std::string unit;
    bool isActive = false;
    bool hideValue = false;
    bool treatAsBoolean = false;
};

// The slider of a record whose slider-coordinate value is given. With hide_value it shows
// the 1-based step number (counting down from max with is_negative); otherwise the value,
// negated with is_negative over the range -max..-min.
SetupSlider makeSetupSlider(const SetupSettingLimits& limits, float sliderCoordinate, const std::string& name);
// The slider-coordinate value that a slider's value stands for (the inverse of the above).
float setupValueFromSlider(const SetupSettingLimits& limits, float sliderValue);

}  // namespace qv
