#include "qvCommon/WeatherFunctions.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace qv {
namespace {

// 1 for 1 January of the UTC date of the instant.
int dayOfYearUtc(const TimePointData& instant) {
    const std::time_t seconds = static_cast<std::time_t>(instant.nanosecondsutc() / 1'000'000'000u);
    std::tm tm{};
    if (gmtime_r(&seconds, &tm) == nullptr) return 1;
    return tm.tm_yday + 1;
}

// The fraction keeps the sign of v: v - trunc(v).
float fraction(float v) { return v - std::trunc(v); }

float cornerHash(const Vector2& p, const Vector2& seed) {
    const float x = p.x * (12.9898f + 2.0f * seed.x);
    const float y = p.y * (78.233f + 2.0f * seed.y);
    return fraction(std::sin(x + y) * 43758.547f);
}

float smoothUnit(float f) {
    const float t = std::clamp(f, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float valueNoise(const Vector2& position, float scale, const Vector2& seed) {
    const Vector2 q = position * scale;
    const Vector2 cell(std::floor(q.x), std::floor(q.y));
    const Vector2 f(fraction(q.x), fraction(q.y));
    const float h00 = cornerHash(cell, seed);
    const float h10 = cornerHash(cell + Vector2(1.0f, 0.0f), seed);
    const float h01 = cornerHash(cell + Vector2(0.0f, 1.0f), seed);
    const float h11 = cornerHash(cell + Vector2(1.0f, 1.0f), seed);
    const float ux = smoothUnit(f.x);
    const float uy = smoothUnit(f.y);
    const double sum = static_cast<double>(h00) + static_cast<double>((h10 - h00) * ux) +
                       static_cast<double>((h01 - h00) * uy * (1.0f - ux)) + static_cast<double>((h11 - h10) * ux * uy);
    return static_cast<float>(sum);
}

}  // namespace

WeatherData makeDefaultWeather() {
    WeatherData weather;
    weather.set_ambient_temperature_c(24.0f);
    weather.set_cloud_coverage(0.5f);
    weather.set_wind_speed(0.2f);
    weather.set_wind_gust(0.1f);
    Vector3Data* direction = weather.mutable_wind_direction();
    direction->set_x(1.0f);
    direction->set_y(0.0f);
    direction->set_z(0.0f);
    weather.set_fog(0.15f);
    weather.set_precipitation(0.0f);
    weather.set_pressure_psi(1012);
    weather.set_humidity(0.73f);
    return weather;
}

void updateAmbientTemperature(WeatherData& weather) {
    const int day = dayOfYearUtc(weather.now());
    // 0.017453 is the constant the stored temperatures were tuned with, not pi/180.
    const float sun = std::max(std::cos(weather.sun_position().z() * 0.017453f), 0.0f);
    const float clouds = (weather.gloominess() * 0.25f + 0.75f) * weather.cloud_coverage();
    const float season = std::sin(static_cast<float>(day - 172) * 6.2831855f / 365.0f) * 0.5f + 0.5f;
    const float temperature = (season * 6.0f + 6.0f) * (sun - 0.25f) + weather.mean_ambient_temperature_c() -
                              clouds * 6.0f * sun + (1.0f - sun) * clouds * 2.5f - weather.precipitation() * 3.0f;
    weather.set_ambient_temperature_c(temperature);
}

float computeRainIntensity(float precipitation, float cloudCoverage, float gloominess) {
    const float clouds = std::clamp(cloudCoverage, 0.0f, 1.0f);
    if (clouds < 0.4f || gloominess < 0.6f) return 0.0f;
    // 0.39999998 is 1 - 0.6 in single precision.
    return precipitation * (0.2f * std::clamp((clouds - 0.4f) / 0.6f, 0.0f, 1.0f) +
                            0.8f * std::clamp((gloominess - 0.6f) / 0.39999998f, 0.0f, 1.0f));
}

float weatherNoise(const Vector2& position, const WeatherData& weather, const WeatherNoiseData& noise) {
    const Vector2 seed(noise.seed().x(), noise.seed().y());
    float sum = 0.0f;
    float frequency = noise.frequency();
    float amplitude = noise.amplitude();
    for (int32_t octave = 0; octave < noise.order(); ++octave) {
        sum += valueNoise(position, frequency * noise.scale(), seed) * amplitude;
        amplitude = static_cast<float>(static_cast<double>(amplitude) * 0.25);
        frequency = static_cast<float>(static_cast<double>(frequency) * 3.0);
    }
    return std::clamp(sum * sum * weather.precipitation(), 0.0f, 1.0f);
}

}  // namespace qv
