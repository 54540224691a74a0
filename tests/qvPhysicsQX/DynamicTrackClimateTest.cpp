// Rain, drying and road temperature of the dynamic track.
#include "qvPhysicsQX/DynamicTrack.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

WeatherData weatherOf(float precipitation, float clouds, float gloominess, float sunAngle, float air) {
    WeatherData weather;
    weather.set_precipitation(precipitation);
    weather.set_cloud_coverage(clouds);
    weather.set_gloominess(gloominess);
    weather.mutable_sun_position()->set_z(sunAngle);
    weather.set_ambient_temperature_c(air);
    return weather;
}

class DynamicTrackClimateTest : public ::testing::Test {
protected:
    // Sets the weather and derives the climate from it without moving time on.
    void setWeather(const WeatherData& weather) {
        track.setWeatherData(weather);
        track.updateClimate(0.0f);
    }
    DynamicTrackPatch visit(DynamicTrackPatch patch, float dt) const {
        track.applyClimateToPatch(patch, dt);
        return patch;
    }

    DynamicTrack track{TrackData{}, 1, 0.003};
};

TEST_F(DynamicTrackClimateTest, RainIntensityFromPrecipitationCloudsAndGloom) {
    struct Case {
        const char* what;
        float precipitation, clouds, gloominess, rain;
    };
    const Case cases[] = {
        {"half rain under heavy clouds", 0.5f, 0.7f, 0.8f, 0.25f},
        {"clouds just under the threshold", 1.0f, 0.39f, 1.0f, 0.0f},
        {"gloom just under the threshold", 1.0f, 1.0f, 0.59f, 0.0f},
        {"full rain, full clouds and gloom", 1.0f, 1.0f, 1.0f, 1.0f},
        {"clouds above 1 count as 1", 1.0f, 3.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(track.setWeatherData(weatherOf(c.precipitation, c.clouds, c.gloominess, 0, 20)), c.rain);
        EXPECT_FLOAT_EQ(track.climate().rainIntensity, c.rain);
        EXPECT_EQ(track.weather().precipitation(), c.precipitation) << "the weather is kept";
    }
}

TEST_F(DynamicTrackClimateTest, CloudsAndSunFromTheWeather) {
    struct Case {
        const char* what;
        float clouds, gloominess, sunAngle, shade, sun;
    };
    const Case cases[] = {
        {"clear sky, sun overhead", 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {"full clouds without gloom", 1.0f, 0.0f, 60.0f, 0.75f, 0.5f},
        {"dark overcast", 1.0f, 1.0f, 0.0f, 1.0f, 1.0f},
        {"sun below the horizon", 0.0f, 0.0f, 120.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setWeather(weatherOf(0, c.clouds, c.gloominess, c.sunAngle, 20));
        EXPECT_FLOAT_EQ(track.climate().cloudShade, c.shade);
        EXPECT_NEAR(track.climate().sunIntensity, c.sun, 1e-4);
        EXPECT_EQ(track.climate().airTemperature, 20.0f);
    }
}

TEST_F(DynamicTrackClimateTest, BeforeAnyWeatherTheSunIsUpAndTheAirAtZero) {
    track.updateClimate(0.0f);
    EXPECT_EQ(track.climate().sunIntensity, 1.0f);
    EXPECT_EQ(track.climate().cloudShade, 0.0f);
    EXPECT_EQ(track.climate().airTemperature, 0.0f);
    EXPECT_EQ(visit({0.5f, 0.0f, 0.0f}, 100.0f).rubber, 0.5f) << "no rain before any weather";
}

TEST_F(DynamicTrackClimateTest, PatchVisitsFollowTheWorkedFigures) {
    // Sun overhead, clear sky, no rain: drainage 0.0003 and evaporation 0.00102 over 1.2 s.
    setWeather(weatherOf(0, 0, 0, 0, 20));
    DynamicTrackPatch dried = visit({0.4f, 0.5f, 0.3f}, 1.2f);
    EXPECT_NEAR(dried.wetness, 0.49868f, 1e-6);
    EXPECT_EQ(dried.rubber, 0.4f) << "no rain, no wash";
    EXPECT_EQ(dried.marbles, 0.3f);

    // Full rain on a dry patch, dark overcast, sun down: 0.0054 of rain, then drained and dried.
    setWeather(weatherOf(1, 1, 1, 180, 20));
    ASSERT_EQ(track.climate().rainIntensity, 1.0f);
    DynamicTrackPatch rained = visit({0.4f, 0.0f, 0.3f}, 1.2f);
    EXPECT_NEAR(rained.wetness, 0.00533676f, 1e-8);
    EXPECT_NEAR(rained.rubber, 0.4f - 1.2f * 0.0003f, 1e-7);
    EXPECT_EQ(rained.marbles, 0.3f);
}

TEST_F(DynamicTrackClimateTest, EvaporationNeverStopsInTheDarkAndIsCutByShade) {
    struct Case {
        const char* what;
        WeatherData weather;
        float evaporationPerSecond;
    };
    const Case cases[] = {
        {"night, clear sky: a fifth of the rate", weatherOf(0, 0, 0, 180, 10), 0.2f * 0.001f},
        {"sun overhead under dark overcast: a quarter", weatherOf(0, 1, 1, 0, 10), 0.25f * 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setWeather(c.weather);
        // A barely wet patch: drainage is negligible, evaporation at (1 - 0.3 w) of the rate.
        const float w = 0.1f;
        const float expected = w - 10.0f * 0.0005f * w - (1.0f - 0.3f * w) * c.evaporationPerSecond * 10.0f;
        EXPECT_NEAR(visit({0, w, 0}, 10.0f).wetness, expected, 1e-7);
    }
}

TEST_F(DynamicTrackClimateTest, ValuesStayInRange) {
    setWeather(weatherOf(1, 1, 1, 0, 20));
    const DynamicTrackPatch soaked = visit({0.1f, 0.9f, 0.7f}, 1000.0f);
    EXPECT_EQ(soaked.wetness, 1.0f);
    EXPECT_EQ(soaked.rubber, 0.0f);
    EXPECT_EQ(soaked.marbles, 0.7f);

    setWeather(weatherOf(0, 0, 0, 0, 20));
    EXPECT_EQ(visit({0.1f, 0.01f, 0.0f}, 1000.0f).wetness, 0.0f);
}

TEST_F(DynamicTrackClimateTest, RoadTemperatureFollowsSunAndAir) {
    setWeather(weatherOf(0, 0, 0, 0, 25));
    track.updateClimate(0.003f);
    EXPECT_NEAR(track.climate().roadTemperature, 25.0014f, 1e-5) << "one step in full sun from air temperature";

    for (int i = 0; i < 5000; ++i) track.updateClimate(1.0f);
    EXPECT_NEAR(track.climate().roadTemperature, 25.0f + 140.0f / 8.0f, 1e-3) << "settles sun_mult / convection above";

    // Rain cools the road towards the air six times faster than dry air does.
    setWeather(weatherOf(1, 1, 1, 180, 25));
    const float before = track.climate().roadTemperature;
    track.updateClimate(0.3f);
    const float expected = before + 0.3f / 300.0f * ((25.0f - before) * 8.0f * 6.0f);
    EXPECT_NEAR(track.climate().roadTemperature, expected, 1e-4);
}

TEST_F(DynamicTrackClimateTest, WeatherNoiseIsKeptAsACopyAndReplaced) {
    WeatherNoiseData noise;
    noise.set_scale(2.0f);
    track.setWeatherNoiseData(noise);
    noise.set_scale(3.0f);
    ASSERT_NE(track.weatherNoise(), nullptr);
    EXPECT_EQ(track.weatherNoise()->scale(), 2.0f);
    track.setWeatherNoiseData(noise);
    EXPECT_EQ(track.weatherNoise()->scale(), 3.0f);
}

}  // namespace
}  // namespace qv
