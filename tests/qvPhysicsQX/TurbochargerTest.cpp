#include "qvPhysicsQX/Turbocharger.h"

#include "CarData.pb.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr float kDt = 0.003f;

// 2 bar at 6000 rpm, boost rising with the square of the engine speed, linear in throttle.
TurbochargerSettings testSettings() {
    TurbochargerSettings s;
    s.maxBoost = 2.0f;
    s.lagUpRate = 100.0f;
    s.lagDownRate = 50.0f;
    s.referenceRpm = 6000.0f;
    s.rpmExponent = 2.0f;
    s.throttleExponent = 1.0f;
    s.nominalBoost = 1.0f;
    s.thermalCapacity = 1000.0f;
    s.coolingSurface = 0.1f;
    s.nominalTemperature = 400.0f;
    return s;
}

TEST(TurbochargerTest, SettingsFromTheCarDefinition) {
    TurboData data;
    data.set_max_boost(1.5f);
    data.set_lag_up(0.25f);
    data.set_lag_dn(0.7f);
    data.set_wear_factor(0.3f);
    data.set_heat_transfer_coef(99.0f);  // the engine's constant is used instead
    const TurbochargerSettings s = TurbochargerSettings::fromData(data);
    EXPECT_FLOAT_EQ(s.lagUpRate, 0.75f * 1.3333334f / 0.003f);
    EXPECT_FLOAT_EQ(s.lagDownRate, 0.3f * 1.3333334f / 0.003f);
    EXPECT_EQ(s.heatTransfer, 15.0f);
    EXPECT_EQ(s.heatScale, 600.0f);
    EXPECT_EQ(s.wearFactor2, 0.3f);
}

TEST(TurbochargerTest, TargetBoostOfOperatingPoints) {
    struct Case {
        float rpm, throttle, wastegate, factor;
        bool adjustable;
        float expected;
        const char* what;
    };
    const Case cases[] = {
        {3000.0f, 1.0f, 0.0f, 1.0f, false, 0.5f, "half the reference speed, squared"},
        {3000.0f, 0.5f, 0.0f, 1.0f, false, 0.25f, "throttle scales linearly"},
        {9000.0f, 1.0f, 0.0f, 1.0f, false, 2.0f, "above the reference speed counts as the reference"},
        {6000.0f, 0.0f, 0.0f, 1.0f, false, 0.0f, "no throttle, no boost"},
        {0.0f, 1.0f, 0.0f, 1.0f, false, 0.0f, "engine stopped"},
        {6000.0f, 1.0f, 1.2f, 1.0f, false, 1.2f, "wastegate caps"},
        {6000.0f, 1.0f, 1.2f, 0.5f, true, 0.6f, "driver halves the wastegate"},
        {6000.0f, 1.0f, 1.2f, 0.5f, false, 1.2f, "fixed wastegate ignores the driver"},
        {3000.0f, 1.0f, 1.2f, 1.0f, false, 0.5f, "below the cap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TurbochargerSettings s = testSettings();
        s.wastegate = c.wastegate;
        s.adjustable = c.adjustable;
        Turbocharger turbo(s);
        turbo.setWastegateFactor(c.factor);
        EXPECT_FLOAT_EQ(turbo.targetBoost(c.rpm, c.throttle), c.expected);
        EXPECT_EQ(turbo.wastegateFactor(), c.adjustable ? c.factor : 1.0f);
    }
}

TEST(TurbochargerTest, SpoolsWithLagSlowedByRisingRevs) {
    TurbochargerSettings s = testSettings();
    s.plenumFactor = 0.0005f;
    Turbocharger turbo(s);
    // 6000 rpm reached from 0 in one step: 2000 rpm per ms doubles the lag.
    EXPECT_FLOAT_EQ(turbo.spool(1.0f, 6000.0f, kDt), 0.15f);
    EXPECT_FLOAT_EQ(turbo.spool(1.0f, 6000.0f, kDt), 0.15f + 0.3f * 0.85f);
    EXPECT_FLOAT_EQ(turbo.boost(), 2.0f * 0.405f);
    // Spooling down uses its own rate: 50/s over 3 ms.
    EXPECT_FLOAT_EQ(turbo.spool(0.0f, 6000.0f, kDt), 0.405f * 0.85f);
}

TEST(TurbochargerTest, FastDecayReachesTargetInOneStepAndWastegateHoldsTheFraction) {
    TurbochargerSettings s = testSettings();
    s.lagUpRate = 1000.0f;
    s.lagDownRate = 400.0f;  // 1.2 per step, held to 1
    s.wastegate = 1.0f;
    Turbocharger turbo(s);
    EXPECT_FLOAT_EQ(turbo.spool(1.0f, 6000.0f, kDt), 0.5f);  // capped at 1 bar of 2
    EXPECT_EQ(turbo.spool(0.0f, 0.0f, kDt), 0.0f);
}

TEST(TurbochargerTest, TemperatureFollowsTheGasFasterAtHighRevs) {
    Turbocharger turbo(testSettings());
    const float gas = 160.0f + 700.0f * 1.0f;
    turbo.thermalStep(kDt, gas, 3500.0f);
    EXPECT_NEAR(turbo.temperature(), 25.0f + 15.0f * 835.0f * 0.1f * kDt / 1000.0f, 1e-5f);
    Turbocharger slow(testSettings());
    slow.thermalStep(kDt, gas, 1750.0f);
    EXPECT_NEAR(slow.temperature() - 25.0f, (turbo.temperature() - 25.0f) / 2.0f, 1e-5f);
    EXPECT_EQ(turbo.heatLoad(), 0.0f);
}

TEST(TurbochargerTest, WornTurbochargerLosesBoost) {
    // Wear stand-ins: one step at full boost uses up 95 of the heat life.
    TurbochargerWearModel wear;
    wear.heatLifetime = [](float heatLoad, float) {
        return heatLoad > 0.0f ? static_cast<double>(kDt) * 100.0 / (3600.0 * 95.0) : 1e9;
    };
    Turbocharger turbo(testSettings(), wear);
    turbo.spool(1.0f, 6000.0f, 1.0f);  // k held to 1: full boost at once
    ASSERT_FLOAT_EQ(turbo.boost(), 2.0f);
    turbo.thermalStep(kDt, 860.0f, 6000.0f);
    EXPECT_FLOAT_EQ(turbo.heatLoad(), 1200.0f);
    EXPECT_NEAR(turbo.heatWearLife(), 5.0, 1e-9);
    EXPECT_FLOAT_EQ(turbo.damage(), 0.5f);
    EXPECT_FLOAT_EQ(turbo.boost(), 1.0f);
    EXPECT_FLOAT_EQ(turbo.targetBoost(6000.0f, 1.0f), 1.0f);

    // Reset renews the budgets and cools the turbocharger but keeps the damage.
    turbo.reset();
    EXPECT_EQ(turbo.boostFraction(), 0.0f);
    EXPECT_EQ(turbo.heatWearLife(), 100.0);
    EXPECT_EQ(turbo.temperature(), 25.0f);
    EXPECT_FLOAT_EQ(turbo.damage(), 0.5f);
}

TEST(TurbochargerTest, BoostLifeUsedUpKillsTheBoost) {
    TurbochargerWearModel wear;
    wear.boostLifeUse = [](double, double fraction, float, float) { return fraction > 0.0 ? 101.0 : 0.0; };
    Turbocharger turbo(testSettings(), wear);
    turbo.spool(1.0f, 6000.0f, 1.0f);
    turbo.thermalStep(kDt, 860.0f, 6000.0f);
    EXPECT_LT(turbo.boostWearLife(), 0.0);
    EXPECT_EQ(turbo.damage(), 1.0f);
    EXPECT_EQ(turbo.boost(), 0.0f);
    // The used-up budget is not drawn on further.
    turbo.thermalStep(kDt, 860.0f, 6000.0f);
    EXPECT_DOUBLE_EQ(turbo.boostWearLife(), -1.0);
}

}  // namespace
}  // namespace qv
