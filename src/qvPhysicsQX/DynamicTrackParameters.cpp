#include "qvPhysicsQX/DynamicTrackParameters.h"

#include "qvCommonMinimal/Log.h"

#include <cmath>

namespace qv {

DynamicTrackParameters makeDynamicTrackParameters(const DynamicTrackSettingsData& settings) {
    DynamicTrackParameters parameters;
    parameters.rubber_gain = settings.rubber_gain();
    parameters.wetness_reduction_per_speed_per_second = settings.wetness_reduction_per_speed_per_second();
    parameters.min_nd_slip = settings.min_nd_slip();
    parameters.max_nd_slip = settings.max_nd_slip();
    parameters.wetness_per_full_rain_second = settings.wetness_per_full_rain_second();
    parameters.wetness_drain_per_second = settings.wetness_drain_per_second();
    parameters.evaporation_rate = settings.evaporation_rate();
    parameters.rubber_wash_per_full_rain_second = settings.rubber_wash_per_full_rain_second();
    parameters.air_convection = settings.air_convection();
    parameters.air_rain_convection_mult = settings.air_rain_convection_mult();
    parameters.sun_mult = settings.sun_mult();
    const float capacity = settings.road_thermal_capacity();
    if (std::isfinite(capacity) && capacity > 0.0f) {
        parameters.road_thermal_capacity = capacity;
    } else {
        getCategoryLogger(LogCategory::physics)
            ->error("dynamic track road_thermal_capacity {} is not above 0, using {}", capacity,
                    parameters.road_thermal_capacity);
    }
    return parameters;
}

}  // namespace qv
