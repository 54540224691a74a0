#include "qvPhysicsQX/CarRuntimeRules.h"

#include "CarDataCache.pb.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

template <typename T>
T saturate(T value, T min, T max) {
    if (max >= T(0) && max != min && value >= min) return std::min(value, max);
    return min;
}

bool keepSwitch(bool value, bool min, bool max) { return max && max != min ? value : min; }

}  // namespace

int32_t saturateElectronicsValue(int32_t value, int32_t min, int32_t max) { return saturate(value, min, max); }

float saturateElectronicsValue(float value, float min, float max) { return saturate(value, min, max); }

void limitChangedElectronics(CarElectronicsValues& values, const CarElectronicsValues& previous,
                             const CarElectronicsValues& min, const CarElectronicsValues& max) {
    const auto limit = [&](auto get, auto set) {
        if ((values.*get)() != (previous.*get)()) (values.*set)(saturate((values.*get)(), (min.*get)(), (max.*get)()));
    };
    using V = CarElectronicsValues;
    limit(&V::tc_level, &V::set_tc_level);
    limit(&V::tc_cut_level, &V::set_tc_cut_level);
    limit(&V::abs_level, &V::set_abs_level);
    limit(&V::esc_level, &V::set_esc_level);
    limit(&V::engine_map_level, &V::set_engine_map_level);
    limit(&V::active_performance_mode, &V::set_active_performance_mode);
    limit(&V::brake_bias, &V::set_brake_bias);
    limit(&V::turbo_level, &V::set_turbo_level);
}

int32_t wrapInstrumentationStage(int32_t value, int32_t min, int32_t max) {
    if (max < 0) return min;
    if (max == min) return max;
    if (value < min) return max;
    if (value > max) return min;
    return value;
}

void limitInstrumentation(CarInstrumentationValues& values, const CarInstrumentationValues& min,
                          const CarInstrumentationValues& max) {
    using V = CarInstrumentationValues;
    const auto wrap = [&](auto get, auto set) {
        (values.*set)(wrapInstrumentationStage((values.*get)(), (min.*get)(), (max.*get)()));
    };
    wrap(&V::main_light_stage, &V::set_main_light_stage);
    wrap(&V::special_light_stage, &V::set_special_light_stage);
    wrap(&V::cockpit_light_stage, &V::set_cockpit_light_stage);
    wrap(&V::wiper_level, &V::set_wiper_level);
    wrap(&V::selected_display_index, &V::set_selected_display_index);

    const int32_t display = values.selected_display_index();
    if (display >= 0 && display < values.display_indexes_size() && display < min.display_indexes_size() &&
        display < max.display_indexes_size()) {
        auto* page = values.mutable_display_indexes(display);
        page->set_current_page_index(wrapInstrumentationStage(page->current_page_index(),
                                                              min.display_indexes(display).current_page_index(),
                                                              max.display_indexes(display).current_page_index()));
    }

    const auto keep = [&](auto get, auto set) {
        (values.*set)(keepSwitch((values.*get)(), (min.*get)(), (max.*get)()));
    };
    keep(&V::rain_lights, &V::set_rain_lights);
    keep(&V::direction_light_left, &V::set_direction_light_left);
    keep(&V::direction_light_right, &V::set_direction_light_right);
    keep(&V::warning_lights, &V::set_warning_lights);
}

void applyIndicatorExclusivity(CarInstrumentationValues& request, const CarInstrumentationValues& present) {
    if (request.direction_light_left() && !present.direction_light_left()) {
        request.set_direction_light_right(false);
        request.set_warning_lights(false);
    } else if (request.direction_light_right() && !present.direction_light_right()) {
        request.set_direction_light_left(false);
        request.set_warning_lights(false);
    } else if (request.warning_lights() && !present.warning_lights()) {
        request.set_direction_light_left(false);
        request.set_direction_light_right(false);
    }
}

int32_t acceptedLevel(int32_t requested, int32_t count, int32_t current) {
    return requested >= 0 && requested < count ? requested : current;
}

int32_t selectedEngineMap(int32_t requested, int32_t mapCount) {
    const uint32_t last = static_cast<uint32_t>(std::max(mapCount, 1) - 1);
    return static_cast<int32_t>(std::min(static_cast<uint32_t>(requested), last));
}

int32_t acceptedPerformanceMode(int32_t requested, int32_t modeCount) {
    return requested >= 0 && requested < modeCount ? requested : 0;
}

float roundToThousandths(float value) {
    return static_cast<float>(std::round(static_cast<double>(value) * 1000.0) / 1000.0);
}

float acceptedBrakeBias(float requested, float carMin, float carMax) {
    const float bias = roundToThousandths(std::clamp(requested, 0.0f, 1.0f));
    return std::max(carMin, std::min(bias, carMax));
}

float acceptedFraction(float requested) { return roundToThousandths(std::clamp(requested, 0.0f, 1.0f)); }

namespace {

PhysicsOptimalRange window(float min, float optMin, float optMax, float max) {
    PhysicsOptimalRange range;
    range.set_min_value(min);
    range.set_opt_min_value(optMin);
    range.set_opt_max_value(optMax);
    range.set_max_value(max);
    return range;
}

}  // namespace

PhysicsOptimalRange tyreTemperatureWindow(float optimalLow, float optimalHigh) {
    return window(optimalLow - 30.0f, optimalLow, optimalHigh, optimalHigh + 30.0f);
}

PhysicsOptimalRange tyreCoreTemperatureWindow(float optimalLow, float optimalHigh) {
    return window(optimalLow - 20.0f, optimalLow, optimalHigh, optimalHigh + 20.0f);
}

PhysicsOptimalRange tyrePressureWindow(float idealPressure) {
    const float ideal = idealPressure == 0.0f ? 26.0f : idealPressure;
    return window(ideal - 6.0f, ideal - 3.0f, ideal + 3.0f, ideal + 6.0f);
}

PhysicsOptimalRange brakeTemperatureWindow() { return window(150.0f, 400.0f, 650.0f, 800.0f); }

float publishedTreadDepth(float treadHeightMm) { return treadHeightMm < 0.01f ? 20.0f : treadHeightMm; }

float predictPitTime(const CarPitStopValues& plan, float tankFreeSpace, float repairSeconds) {
    const float litres = std::min(plan.fuel_to_add(), std::max(tankFreeSpace, 0.0f));
    const float refuel = litres > 0.0f ? 0.2f * litres + 3.0f : 0.0f;
    const float tyres = 15.0f * static_cast<float>(int(plan.change_front_tyres()) + int(plan.change_rear_tyres()));
    return std::trunc(std::max(refuel, tyres) + repairSeconds);
}

}  // namespace qv
