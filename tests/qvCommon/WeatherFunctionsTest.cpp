#include "qvCommon/WeatherFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

TEST(WeatherFunctions, DefaultWeather) {
    const WeatherData weather = makeDefaultWeather();
    EXPECT_EQ(weather.ambient_temperature_c(), 24.0f);
    EXPECT_EQ(weather.cloud_coverage(), 0.5f);
    EXPECT_EQ(weather.wind_speed(), 0.2f);
    EXPECT_EQ(weather.wind_gust(), 0.1f);
    ASSERT_TRUE(weather.has_wind_direction());
    EXPECT_EQ(weather.wind_direction().x(), 1.0f);
    EXPECT_EQ(weather.wind_direction().y(), 0.0f);
    EXPECT_EQ(weather.wind_direction().z(), 0.0f);
    EXPECT_EQ(weather.fog(), 0.15f);
    EXPECT_EQ(weather.precipitation(), 0.0f);
    EXPECT_EQ(weather.pressure_psi(), 1012);
    EXPECT_EQ(weather.humidity(), 0.73f);
    // Everything else keeps its zero default.
    EXPECT_EQ(weather.mean_ambient_temperature_c(), 0.0f);
    EXPECT_EQ(weather.gloominess(), 0.0f);
    EXPECT_FALSE(weather.has_now());
    EXPECT_FALSE(weather.has_sun_position());
    EXPECT_FALSE(weather.has_moon_position());
    EXPECT_FALSE(weather.is_dynamic_weather());
    EXPECT_EQ(computeRainIntensity(weather.precipitation(), weather.cloud_coverage(), weather.gloominess()), 0.0f);
}

TEST(WeatherFunctions, RainIntensity) {
    struct Case {
        const char* shows;
        float precipitation, clouds, gloominess, expected;
    } cases[] = {
        {"full cover, full gloom", 1, 1, 1, 1},
        {"clouds below 0.4", 1, 0.39f, 1, 0},
        {"gloom below 0.6", 1, 1, 0.59f, 0},
        {"half way past both thresholds", 2, 0.7f, 0.8f, 1},
        {"cover above 1 counts as 1", 1, 3, 1, 1},
        {"at both thresholds", 1, 0.4f, 0.6f, 0},
        {"no precipitation", 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_NEAR(computeRainIntensity(c.precipitation, c.clouds, c.gloominess), c.expected, 1e-5f);
    }
}

TEST(WeatherFunctions, AmbientTemperature) {
    // All zero: 1 January, sun straight up (cos 0 = 1), no clouds: (season * 6 + 6) * 0.75
    // with season = sin(-171 * 2 pi / 365) / 2 + 1/2.
    WeatherData calm;
    calm.set_ambient_temperature_c(99.0f);
    updateAmbientTemperature(calm);
    EXPECT_NEAR(calm.ambient_temperature_c(), 6.307486f, 1e-4f);

    // 21 June 2024 (day 173), sun at 60 degrees, mean 20, half cover at full gloom, some rain;
    // the expected value is the formula in double precision.
    WeatherData summer;
    summer.mutable_now()->set_nanosecondsutc(1'718'971'200ull * 1'000'000'000ull);
    summer.mutable_sun_position()->set_z(60.0f);
    summer.set_mean_ambient_temperature_c(20.0f);
    summer.set_cloud_coverage(0.5f);
    summer.set_gloominess(1.0f);
    summer.set_precipitation(0.2f);
    updateAmbientTemperature(summer);
    EXPECT_NEAR(summer.ambient_temperature_c(), 20.787983f, 1e-4f);

    // A sun below the horizon counts as 0: (season * 6 + 6) * -0.25 + mean + clouds * 2.5.
    WeatherData night = summer;
    night.mutable_sun_position()->set_z(180.0f);
    night.set_precipitation(0.0f);
    updateAmbientTemperature(night);
    const float season = std::sin(1.0f * 6.2831855f / 365.0f) * 0.5f + 0.5f;
    EXPECT_NEAR(night.ambient_temperature_c(), (season * 6 + 6) * -0.25f + 20.0f + 0.5f * 2.5f, 1e-4f);
}

class WeatherNoiseTest : public ::testing::Test {
protected:
    WeatherNoiseTest() {
        rain.set_precipitation(1.0f);
        octave.set_scale(1.0f);
        octave.set_frequency(1.0f);
        octave.set_amplitude(1.0f);
        octave.set_order(1);
    }
    WeatherData rain;
    WeatherNoiseData octave;
};

TEST_F(WeatherNoiseTest, NothingWithoutRainOrOctaves) {
    WeatherData dry = rain;
    dry.set_precipitation(0.0f);
    EXPECT_EQ(weatherNoise(Vector2(2.3f, 3.7f), dry, octave), 0.0f);
    for (int32_t order : {0, -3}) {
        WeatherNoiseData none = octave;
        none.set_order(order);
        EXPECT_EQ(weatherNoise(Vector2(2.3f, 3.7f), rain, none), 0.0f) << order;
    }
}

TEST_F(WeatherNoiseTest, LatticePointsGiveTheSquaredCornerHash) {
    // At a lattice point the noise is the corner's hash: fract(sin(2 * 12.9898 + 3 * 78.233)
    // * 43758.547) = 0.4507 in single precision (Python's struct as the float oracle).
    EXPECT_NEAR(weatherNoise(Vector2(2.0f, 3.0f), rain, octave), 0.2031157f, 5e-3f);
    EXPECT_EQ(weatherNoise(Vector2(0.0f, 0.0f), rain, octave), 0.0f) << "sin 0 is 0";
}

TEST_F(WeatherNoiseTest, NegativeFractionsStayOnTheLowerCorner) {
    // Below zero the cell fraction is negative and smoothstep holds it at 0, so the value
    // across a negative cell is the lower corner's.
    EXPECT_EQ(weatherNoise(Vector2(-0.5f, 0.0f), rain, octave), weatherNoise(Vector2(-1.0f, 0.0f), rain, octave));
    EXPECT_NE(weatherNoise(Vector2(1.5f, 3.0f), rain, octave), weatherNoise(Vector2(1.0f, 3.0f), rain, octave));
}

TEST_F(WeatherNoiseTest, ScaledByRainAndHeldToUnitRange) {
    WeatherNoiseData loud = octave;
    loud.set_order(4);
    loud.set_amplitude(3.0f);
    loud.mutable_seed()->set_x(0.7f);
    WeatherData drizzle = rain;
    drizzle.set_precipitation(0.25f);
    WeatherData pour = rain;
    pour.set_precipitation(4.0f);
    for (float x = -20.0f; x < 20.0f; x += 1.37f) {
        for (float z = -20.0f; z < 20.0f; z += 2.11f) {
            const float wet = weatherNoise(Vector2(x, z), rain, octave);
            EXPECT_NEAR(weatherNoise(Vector2(x, z), drizzle, octave), wet * 0.25f, 1e-6f);
            const float loudValue = weatherNoise(Vector2(x, z), pour, loud);
            EXPECT_GE(loudValue, 0.0f);
            EXPECT_LE(loudValue, 1.0f);
        }
    }
}

}  // namespace
}  // namespace qv
