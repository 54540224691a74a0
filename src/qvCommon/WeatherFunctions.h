#pragma once
// Functions over the weather state shared by the renderer, the physics and the gameplay:
// the default weather, the ambient temperature, the effective rain intensity and the
// rain-scaled noise field that the track renderer samples over the ground plane.

#include "qvCommon/MathTypes.h"

#include "Weather.pb.h"

namespace qv {

// The starting weather of the static weather configuration: 24 C, half cloud cover, a
// light wind along +X, some fog, no rain.
WeatherData makeDefaultWeather();

// Writes ambient_temperature_c from the UTC day of the year of now, the sun's height (the
// z of sun_position read as an angle in degrees), the clouds, gloominess and precipitation
// around mean_ambient_temperature_c. Single precision throughout.
void updateAmbientTemperature(WeatherData& weather);

// 0 unless the cloud coverage (held to [0, 1]) reaches 0.4 and the gloominess 0.6; above
// both, precipitation scaled by how far each is past its threshold.
float computeRainIntensity(float precipitation, float cloudCoverage, float gloominess);

// Squared value-noise octaves at the ground position, times the precipitation, held to
// [0, 1]. 0 without rain or without octaves.
float weatherNoise(const Vector2& position, const WeatherData& weather, const WeatherNoiseData& noise);

}  // namespace qv
