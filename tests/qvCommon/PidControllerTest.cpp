#include "qvCommon/PidController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

using qv::PidController;

TEST(PidController, EmbedsByValue) {
    static_assert(std::is_trivially_destructible_v<PidController>);
    static_assert(sizeof(PidController) == 5 * sizeof(float));
    PidController idle;
    EXPECT_EQ(idle.step(10, 4, 0.1f), 0);  // all gains 0
}

TEST(PidController, ProportionalIntegralAndDerivativeTerms) {
    PidController proportional(1, 0, 0);
    EXPECT_FLOAT_EQ(proportional.step(10, 4, 0.1f), 6);
    EXPECT_FLOAT_EQ(proportional.getIntegral(), 0.6f);

    PidController integral(0, 1, 0);
    for (float expected : {0.5f, 1.0f, 1.5f}) EXPECT_FLOAT_EQ(integral.step(1, 0, 0.5f), expected);

    PidController derivative(0, 0, 2);
    EXPECT_FLOAT_EQ(derivative.step(1, 0, 0.5f), 4);   // error 0 -> 1 in 0.5 s
    EXPECT_FLOAT_EQ(derivative.step(1, 0, 0.5f), 0);   // unchanged error
    EXPECT_FLOAT_EQ(derivative.step(0, 0, 0.25f), -8);  // error 1 -> 0 in 0.25 s
}

TEST(PidController, NonFiniteStepResetsAndAnswersZero) {
    struct Case {
        const char* what;
        float target;
        float value;
        float dt;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"dt 0 with a changed error", 2, 0, 0},
        {"dt 0 with an unchanged error (0 / 0)", 1, 0, 0},
        {"NaN measurement", 1, std::nanf(""), 0.1f},
        {"infinite target", inf, 0, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PidController pid(1, 1, 1);
        pid.step(1, 0, 0.5f);  // error 1, integral 0.5
        EXPECT_EQ(pid.step(c.target, c.value, c.dt), 0);
        EXPECT_EQ(pid.getIntegral(), 0);
        EXPECT_EQ(pid.getLastError(), 0);
        EXPECT_TRUE(std::isfinite(pid.step(1, 0, 0.5f)));  // recovers on the next good sample
    }
}

TEST(PidController, GainsAndStateAreIndependent) {
    PidController pid(0, 1, 0);
    pid.step(1, 0, 1);
    pid.setGains(0, 2, 0);
    EXPECT_FLOAT_EQ(pid.step(1, 0, 1), 4);  // keeps the integral of 1, now 2 at gain 2

    pid.reset();
    EXPECT_EQ(pid.getIntegral(), 0);
    EXPECT_FLOAT_EQ(pid.step(1, 0, 1), 2);  // keeps the new gain
}

}  // namespace
