#pragma once
// Rules over a car's runtime values: how the game car keeps electronics and instrumentation
// within their limit records, the values the physics accepts, the tyre working windows it
// publishes and the duration the pit-stop page predicts.

#include <cstdint>

class CarElectronicsValues;
class CarInstrumentationValues;
class CarPitStopValues;
class PhysicsOptimalRange;

namespace qv {

// Electronics saturate: the minimum, except when the maximum is at least 0, differs from
// the minimum and the value is not below the minimum; then the smaller of value and maximum.
int32_t saturateElectronicsValue(int32_t value, int32_t min, int32_t max);
float saturateElectronicsValue(float value, float min, float max);

// Applies the saturation to each electronics field whose value differs from previous:
// tc_level, tc_cut_level, abs_level, esc_level, engine_map_level, active_performance_mode,
// brake_bias and turbo_level.
void limitChangedElectronics(CarElectronicsValues& values, const CarElectronicsValues& previous,
                             const CarElectronicsValues& min, const CarElectronicsValues& max);

// Instrumentation stages wrap: with the maximum at least 0, below the minimum gives the
// maximum, above the maximum the minimum, and a maximum equal to the minimum the maximum;
// with a maximum below 0 the minimum.
int32_t wrapInstrumentationStage(int32_t value, int32_t min, int32_t max);

// The light and wiper stages, the selected display and the page of the selected display
// wrap; rain lights, the indicators and the warning lights keep a value only when their
// maximum is true and differs from the minimum, otherwise they take the minimum. A selected
// display outside the value or limit lists has no page to wrap.
void limitInstrumentation(CarInstrumentationValues& values, const CarInstrumentationValues& min,
                          const CarInstrumentationValues& max);

// Switching on one of the left or right indicator or the warning lights that is off in the
// present values switches the other two off in the request.
void applyIndicatorExclusivity(CarInstrumentationValues& request, const CarInstrumentationValues& present);

// A discrete level the physics accepts: 0 to count - 1; otherwise the current level stays.
int32_t acceptedLevel(int32_t requested, int32_t count, int32_t current);
// The engine map a requested value selects: beyond the last map (negatives included, taken
// as unsigned) the last one. mapCount must be at least 1.
int32_t selectedEngineMap(int32_t requested, int32_t mapCount);
// The performance mode the physics accepts: one at or above the car's number of modes (or
// below 0) is answered with 0 and changes nothing.
int32_t acceptedPerformanceMode(int32_t requested, int32_t modeCount);
// Rounded to three decimals, halves away from zero.
float roundToThousandths(float value);
// The brake bias the physics applies: clamped to [0, 1], rounded to three decimals, then
// clamped to the car's own range.
float acceptedBrakeBias(float requested, float carMin, float carMax);
// A fraction (turbo, recharge level): clamped to [0, 1] and rounded to three decimals.
float acceptedFraction(float requested);

// Working windows the physics publishes per tyre compound (units of the tyre data).
PhysicsOptimalRange tyreTemperatureWindow(float optimalLow, float optimalHigh);
PhysicsOptimalRange tyreCoreTemperatureWindow(float optimalLow, float optimalHigh);
// An ideal pressure of 0 stands for 26.
PhysicsOptimalRange tyrePressureWindow(float idealPressure);
PhysicsOptimalRange brakeTemperatureWindow();
// Tread depth in mm; a depth below 0.01 is published as 20.
float publishedTreadDepth(float treadHeightMm);

// Predicted pit-stop duration in whole seconds: the longer of refuelling (0.2 s per litre of
// fuel_to_add limited to the tank's free space, plus 3 s; 0 when nothing is added) and tyre
// changes (15 s per axle), plus the repair time of the parts selected for repair.
float predictPitTime(const CarPitStopValues& plan, float tankFreeSpace, float repairSeconds);

}  // namespace qv
