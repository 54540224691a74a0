#include "qvCommon/ClampedPidController.h"
#include "qvCommon/SignalGenerator.h"
#include "qvCommon/WaveShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace qv {
namespace {

TEST(SignalGenerator, AdvanceTruncatesToWholeMilliseconds) {
    SinSignalGenerator signal;
    signal.advance(0.0005f);
    EXPECT_EQ(signal.getTimeMs(), 0);
    signal.advance(0.0125f);
    EXPECT_EQ(signal.getTimeMs(), 12);
    signal.setSpeed(-2.0f);
    signal.advance(0.0015f);  // -3 ms
    EXPECT_EQ(signal.getTimeMs(), 9);
}

TEST(SignalGenerator, NonFiniteOrHugeStepIsIgnored) {
    SinSignalGenerator signal;
    signal.advance(1.0f);
    signal.advance(std::numeric_limits<float>::quiet_NaN());
    signal.advance(std::numeric_limits<float>::infinity());
    signal.advance(1e7f);
    EXPECT_EQ(signal.getTimeMs(), 1000);
}

TEST(SinSignalGenerator, ValueIsSineOfSeconds) {
    SinSignalGenerator signal;
    EXPECT_EQ(signal.getValue(), 0.0f);
    signal.advance(std::numbers::pi_v<float> / 2.0f);
    EXPECT_EQ(signal.getTimeMs(), 1570);
    EXPECT_FLOAT_EQ(signal.getValue(), std::sin(1.570f));
    EXPECT_LT(signal.getValue(), 1.0f);
}

TEST(WaveShapes, SawtoothAndSquare) {
    struct Case {
        float t;
        float period;
        float sawtooth;
    };
    const Case cases[] = {
        {0.0f, 2.0f, -1.0f},  // start of a period
        {1.0f, 2.0f, 0.0f},   // middle
        {1.5f, 2.0f, 0.5f},
        {2.0f, 2.0f, -1.0f},  // jumps back at the period's end
        {5.0f, 4.0f, -0.5f},  // second period
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " period=" << c.period);
        EXPECT_FLOAT_EQ(sawtoothWave(c.t, c.period), c.sawtooth);
    }
    EXPECT_EQ(squareWave(0.0f, 1.0f), -1.0f) << "sin 0 is not above 0";
    EXPECT_EQ(squareWave(1.0f, 1.0f), 1.0f);
    EXPECT_EQ(squareWave(4.0f, 1.0f), -1.0f);
    EXPECT_EQ(squareWave(4.0f, 2.0f), 1.0f) << "the period divides the phase";
}

TEST(ClampedPidController, LimitedOutputLeaksTheIntegral) {
    ClampedPidController pid(1.0f, 0.0f, 0.0f, 10.0f);
    EXPECT_EQ(pid.step(5.0f, 0.0f, 0.1f, -1.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(pid.getIntegral(), 0.5f * std::exp2(-0.01f));
    EXPECT_EQ(pid.step(-5.0f, 0.0f, 0.1f, -1.0f, 1.0f), -1.0f);

    ClampedPidController unlimited(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(unlimited.step(5.0f, 0.0f, 0.1f, -1.0f, 1.0f), 5.0f);
    EXPECT_FLOAT_EQ(unlimited.getIntegral(), 0.5f);
}

TEST(ClampedPidController, ProportionalIntegralAndDerivativeTerms) {
    ClampedPidController pid(2.0f, 0.5f, 0.1f, 10.0f);
    // e = 1, I = 0.5, u = 2 + 0.25 + 0.1 * 1 / 0.5
    EXPECT_FLOAT_EQ(pid.step(1.0f, 0.0f, 0.5f, -10.0f, 10.0f), 2.45f);
    // e = 3, I = 2, u = 6 + 1 + 0.1 * 2 / 0.5
    EXPECT_FLOAT_EQ(pid.step(3.0f, 0.0f, 0.5f, -10.0f, 10.0f), 7.4f);
    EXPECT_FLOAT_EQ(pid.getLastOutput(), 7.4f);

    pid.reset();
    EXPECT_FLOAT_EQ(pid.step(1.0f, 0.0f, 0.5f, -10.0f, 10.0f), 2.45f) << "after reset the last error is 0";

    pid.setGains(1.0f, 0.0f, 0.0f, 10.0f);
    EXPECT_FLOAT_EQ(pid.getIntegral(), 0.5f) << "new gains keep the state";
    EXPECT_FLOAT_EQ(pid.step(2.0f, 0.0f, 0.5f, -10.0f, 10.0f), 2.0f);
}

TEST(ClampedPidController, NonFiniteStepResets) {
    ClampedPidController pid(1.0f, 1.0f, 0.0f, 10.0f);
    pid.step(1.0f, 0.0f, 0.5f, -10.0f, 10.0f);
    EXPECT_EQ(pid.step(1.0f, 0.0f, 0.0f, -10.0f, 10.0f), 0.0f) << "dt 0 divides by zero";
    EXPECT_EQ(pid.getIntegral(), 0.0f);
    EXPECT_EQ(pid.getLastError(), 0.0f);

    EXPECT_EQ(pid.step(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.1f, -10.0f, 10.0f), 0.0f);
    // A reset output that lies outside the limits is still clamped.
    EXPECT_EQ(pid.step(1.0f, 0.0f, 0.0f, 0.5f, 10.0f), 0.5f);
}

}  // namespace
}  // namespace qv
