#include "support/CapturedLog.h"
#include "qvPhysicsQX/PhysicsEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv::test {
namespace {

class PhysicsEngineEnvironmentTest : public ::testing::Test {
protected:
    PhysicsEngine world{nullptr, true};
};

TEST_F(PhysicsEngineEnvironmentTest, AirDensityFallsWithTemperatureAndAltitude) {
    struct Case {
        double airTemperature;  // deg C
        float altitude;         // m
        float density;          // kg/m^3
    };
    const Case cases[] = {
        {26.0, 0.0f, 1.1856f},     // the default air at sea level
        {0.0, 1000.0f, 1.1589f},   // 1.2922 - 0.1333
        {40.0, 2000.0f, 0.8616f},  // both terms together
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.airTemperature);
        world.airTemperature = c.airTemperature;
        world.trackAltitude = c.altitude;
        EXPECT_NEAR(world.getAirDensity(), c.density, 1e-5f);
    }
}

TEST_F(PhysicsEngineEnvironmentTest, LegalTyresAreAllUntilOneIsNamedThenMatchExactly) {
    EXPECT_TRUE(world.isLegalTyre("Soft"));
    EXPECT_TRUE(world.isLegalTyre(""));

    CapturedLog log;
    world.addLegalTyre("Soft");
    EXPECT_TRUE(log.contains("Adding legal tyre:Soft"));
    EXPECT_TRUE(world.isLegalTyre("Soft"));
    EXPECT_FALSE(world.isLegalTyre("soft"));
    EXPECT_FALSE(world.isLegalTyre("Soft "));
    EXPECT_FALSE(world.isLegalTyre(""));
    world.addLegalTyre("Soft");  // duplicates are harmless
    EXPECT_TRUE(world.isLegalTyre("Soft"));
}

TEST_F(PhysicsEngineEnvironmentTest, WindDirectionTurnsAboutTheUpAxis) {
    struct Case {
        float speed;      // m/s
        float direction;  // degrees
        glm::dvec3 wind;  // m/s
    };
    const Case cases[] = {
        {10.0f, 0.0f, {0.0, 0.0, 10.0}},    // 0 blows along +z
        {10.0f, 90.0f, {-10.0, 0.0, 0.0}},  // 90 along -x
        {4.0f, 180.0f, {0.0, 0.0, -4.0}},
        {4.0f, 270.0f, {4.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        world.setWind(c.speed, c.direction);
        // The degree factor 0.017453 is a little short of pi/180.
        EXPECT_NEAR(world.windVector.x, c.wind.x, 1e-3);
        EXPECT_EQ(world.windVector.y, 0.0);
        EXPECT_NEAR(world.windVector.z, c.wind.z, 1e-3);
        EXPECT_EQ(world.windSpeed, c.speed);
        EXPECT_EQ(world.windDirection, c.direction);
    }

    CapturedLog log;
    world.setWind(10.0f, 0.0f);
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0].rfind("Setting wind 36 kmh direction: 0 deg, wind vector ( ", 0), 0u);
}

TEST_F(PhysicsEngineEnvironmentTest, GustsSwingTheWindSpeedAroundItsSetting) {
    world.timingRecord.startDelayMs = 3000.0;
    world.setWind(10.0f, 90.0f);

    world.simTime = 3000.0;  // sine at 0: the set speed
    world.updateWindGusts();
    EXPECT_NEAR(world.windVector.x, -10.0, 1e-4);
    EXPECT_NEAR(world.windVector.z, 0.0, 1e-3);

    world.simTime = 3000.0 + 10000.0 * M_PI / 2.0;  // sine at its top: 10 % more
    world.updateWindGusts();
    EXPECT_NEAR(world.windVector.x, -11.0, 1e-4);
    EXPECT_NEAR(glm::length(world.windVector), 11.0, 1e-4);
}

TEST_F(PhysicsEngineEnvironmentTest, GustsLeaveCalmOrDirectionlessWindAlone) {
    world.setWind(0.005f, 0.0f);  // below the gust threshold
    world.simTime = 20000.0;
    world.updateWindGusts();
    EXPECT_EQ(world.windVector, glm::dvec3(0.0, 0.0, static_cast<double>(0.005f)));

    // A speed without a vector has no direction to scale: the old vector stays.
    world.windSpeed = 5.0f;
    world.windVector = glm::dvec3(0.0);
    world.updateWindGusts();
    EXPECT_EQ(world.windVector, glm::dvec3(0.0));
}

TEST_F(PhysicsEngineEnvironmentTest, TemperaturesFollowTheCurveAndTheRoadKeepsItsRatio) {
    world.updateTemperatures();  // no curve: nothing changes
    EXPECT_EQ(world.airTemperature, 26.0);
    EXPECT_EQ(world.getRoadTemperature(), 30.0f);

    Curve curve;
    curve.addPoint(0.0f, 0.0f);
    curve.addPoint(10000.0f, 5.0f);
    world.setTemperatureCurve(curve, 1000.0);
    world.baseAirTemperature = 20.0f;
    world.baseRoadTemperature = 30.0f;

    struct Case {
        double simTime;  // ms
        double air;      // deg C
    };
    const Case cases[] = {
        {6000.0, 22.5},   // half way along the curve
        {500.0, 20.0},    // before the curve's start: clamped to its first point
        {50000.0, 25.0},  // after its end: clamped to its last point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simTime);
        world.simTime = c.simTime;
        world.updateTemperatures();
        EXPECT_NEAR(world.airTemperature, c.air, 1e-5);
        EXPECT_NEAR(world.getRoadTemperature(), c.air * 1.5, 1e-4);
    }
}

}  // namespace
}  // namespace qv::test
