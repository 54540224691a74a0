#pragma once
// Tuning of the dynamic track's tyre marks and climate, and the climate values it derives
// from the weather.

#include "TrackData.pb.h"

namespace qv {

struct DynamicTrackParameters {
    float rubber_gain = 10.0f;                             // rubber per (m/s x slip x s)
    float wetness_reduction_per_speed_per_second = 10.0f;  // wetness per (m/s x s)
    float min_nd_slip = 0.3f;                              // normalised slip below which no rubber is laid
    float max_nd_slip = 3.0f;                              // normalised slip counted at most
    float wetness_per_full_rain_second = 0.0045f;          // wetness per second of rain intensity 1
    float wetness_drain_per_second = 0.0005f;              // share of the wetness drained per second
    float evaporation_rate = 0.001f;                       // wetness per second in full sun
    float rubber_wash_per_full_rain_second = 0.0003f;      // rubber per second of rain intensity 1
    bool use_ai_tyre_noise = false;                        // scatter AI wheel contacts before sampling
    float sampleSpacing = 0.2f;                            // m between trail samples
    float air_convection = 8.0f;                           // heat exchange road-air per degree C
    float air_rain_convection_mult = 5.0f;                 // extra convection per unit of rain
    float road_thermal_capacity = 300.0f;                  // > 0
    float sun_mult = 140.0f;                               // heating by full sun
};

// The block from a settings record; use_ai_tyre_noise false, sampleSpacing 0.2. A thermal
// capacity that is not above 0 (left out of a settings file) would break the road
// temperature: it keeps the default, with an error logged.
DynamicTrackParameters makeDynamicTrackParameters(const DynamicTrackSettingsData& settings);

struct DynamicTrackClimate {
    float cloudShade = 0.0f;        // 0 clear .. 1 dark overcast
    float sunIntensity = 0.0f;      // 0 .. 1
    float airTemperature = 25.0f;   // degrees C
    float roadTemperature = 25.0f;  // degrees C
    float rainIntensity = 0.0f;     // 0 .. 1, set with the weather
};

}  // namespace qv
