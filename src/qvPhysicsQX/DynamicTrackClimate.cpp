// Weather and climate of the dynamic track: rain wets patches and washes rubber off, water
// drains in proportion to itself and evaporates with sun and shade; the road temperature
// follows the air by convection (stronger in rain) and is warmed by the sun.

#include "qvPhysicsQX/DynamicTrack.h"

#include "qvCommon/MathTypes.h"
#include "qvCommon/WeatherFunctions.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

float rainIntensityOf(const WeatherData& weather) {
    return computeRainIntensity(weather.precipitation(), weather.cloud_coverage(), weather.gloominess());
}

}  // namespace

float DynamicTrack::setWeatherData(const WeatherData& weather) {
    weather_ = weather;
    climate_.rainIntensity = rainIntensityOf(weather_);
    return climate_.rainIntensity;
}

void DynamicTrack::setWeatherNoiseData(const WeatherNoiseData& noise) {
    weatherNoise_ = std::make_unique<WeatherNoiseData>(noise);
}

void DynamicTrack::updateClimate(float dt) {
    const DynamicTrackParameters& p = parameters_;
    climate_.cloudShade = (weather_.gloominess() * 0.25f + 0.75f) * weather_.cloud_coverage();
    // The sun's z is its angle from the zenith in degrees.
    climate_.sunIntensity = std::max(0.0f, std::cos(weather_.sun_position().z() * kDegreesToRadians));
    const float rain = rainIntensityOf(weather_);
    climate_.airTemperature = weather_.ambient_temperature_c();
    const float convection = (climate_.airTemperature - climate_.roadTemperature) * p.air_convection *
                             (rain * p.air_rain_convection_mult + 1.0f);
    const float sunHeating = (1.0f - 0.5f * climate_.cloudShade) * p.sun_mult * climate_.sunIntensity;
    climate_.roadTemperature += (dt / p.road_thermal_capacity) * (convection + sunHeating);
}

void DynamicTrack::applyClimateToPatch(DynamicTrackPatch& patch, float dt) const {
    const DynamicTrackParameters& p = parameters_;
    // Some evaporation even in the dark; full cloud shade cuts it by three quarters.
    const float evaporation = static_cast<float>(std::max(climate_.sunIntensity, 0.2f) * p.evaporation_rate *
                                                 (1.0 - 0.75 * static_cast<double>(climate_.cloudShade)));
    const float w0 = patch.wetness;
    const float rain = dt * climate_.rainIntensity;
    float w = w0;
    if (rain > 0.0f) {
        w = w0 + rain * p.wetness_per_full_rain_second;
        patch.rubber = std::clamp(patch.rubber - rain * p.rubber_wash_per_full_rain_second, 0.0f, 1.0f);
    }
    // A wet patch evaporates more slowly than a damp one.
    const double drying = (1.0 - 0.3 * static_cast<double>(w0)) * evaporation * dt;
    const float drained = w - dt * p.wetness_drain_per_second * w;
    patch.wetness = std::clamp(static_cast<float>(drained - drying), 0.0f, 1.0f);
}

}  // namespace qv
