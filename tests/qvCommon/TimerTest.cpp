#include "qvCommon/Timer.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qv {
namespace {

// Both clocks under the test's control, counting how often each is read.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setUseTimeGetTime(false);
        setTimerSourcesForTest(
            [this] {
                ++performanceReads;
                return performanceNs;
            },
            [this] {
                ++millisecondReads;
                return milliseconds;
            });
    }
    void TearDown() override {
        setTimerSourcesForTest({}, {});
        setUseTimeGetTime(false);
    }

    void start(int64_t performanceStartNs, uint32_t millisecondsStart) {
        performanceNs = performanceStartNs;
        milliseconds = millisecondsStart;
        initTimer();
    }
    int clockReads() const { return performanceReads + millisecondReads; }

    int64_t performanceNs = 0;
    uint32_t milliseconds = 0;
    int performanceReads = 0;
    int millisecondReads = 0;
};

TEST_F(TimerTest, InitLogsFrequencyAndStartsAtZero) {
    test::CapturedLog log;
    start(123'000'000'000, 777);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"QueryPerformanceFrequency: 1000000"});
    EXPECT_EQ(getTimeMs(), 0.0);
    performanceNs += 2'500'000;
    milliseconds += 40;  // ignored while the fine clock is selected
    EXPECT_EQ(getTimeMs(), 2.5);
    EXPECT_EQ(getPerformanceTimeMs(), 2.5);
    EXPECT_EQ(timeGetTimeMs(), 817.0);  // raw, not since start
}

TEST_F(TimerTest, DriftOf500MsSwitchesInEitherDirection) {
    struct Case {
        uint32_t coarseMs;
        int64_t fineNs;
        bool staysFine;
        const char* logged;
    } cases[] = {
        {1000, 500'000'000, false, "Switching timer to timeGetTime, diff: 500"},    // exactly 500
        {1000, 500'100'000, true, nullptr},                                          // 499.9
        {0, 500'000'000, false, "Switching timer to timeGetTime, diff: -500"},     // fine clock ahead
        {0, 499'900'000, true, nullptr},                                             // -499.9
        {100, 700'000'000, false, "Switching timer to timeGetTime, diff: -600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fineNs);
        setUseTimeGetTime(false);
        start(0, 0);
        const int periods = activeTimerPeriods();
        test::CapturedLog log;
        milliseconds = c.coarseMs;
        performanceNs = c.fineNs;
        EXPECT_EQ(checkTimerDrift(), c.staysFine);
        if (c.logged) {
            EXPECT_EQ(log.messages(), std::vector<std::string>{c.logged});
            EXPECT_EQ(activeTimerPeriods(), periods + 1);
            EXPECT_EQ(getTimeMs(), static_cast<double>(c.coarseMs));  // the coarse clock takes over
        } else {
            EXPECT_TRUE(log.messages().empty());
            EXPECT_EQ(activeTimerPeriods(), periods);
            EXPECT_EQ(getTimeMs(), static_cast<double>(c.fineNs) / 1e6);
        }
    }
}

TEST_F(TimerTest, AfterTheSwitchNoMoreChecksAndOnePeriodToRelease) {
    start(0, 0);
    milliseconds = 2000;
    ASSERT_FALSE(checkTimerDrift());
    const int periods = activeTimerPeriods();

    test::CapturedLog log;
    const int reads = clockReads();
    milliseconds = 0;  // would be back in step, but the switch is final
    performanceNs = 0;
    EXPECT_FALSE(checkTimerDrift());
    EXPECT_FALSE(checkTimerDrift());
    EXPECT_EQ(clockReads(), reads);
    EXPECT_TRUE(log.messages().empty());

    releaseTimerPeriod();
    EXPECT_EQ(activeTimerPeriods(), periods - 1);
}

TEST_F(TimerTest, ReleaseWithoutSwitchEndsNoPeriod) {
    start(0, 0);
    EXPECT_TRUE(checkTimerDrift());
    const int periods = activeTimerPeriods();
    releaseTimerPeriod();
    EXPECT_EQ(activeTimerPeriods(), periods);
}

TEST_F(TimerTest, SetUseTimeGetTimeSelectsTheSourceDirectly) {
    start(5'000'000'000, 100);
    test::CapturedLog log;
    const int periods = activeTimerPeriods();

    setUseTimeGetTime(true);
    EXPECT_EQ(activeTimerPeriods(), periods);  // requests nothing
    milliseconds = 350;
    performanceNs += 9'000'000;
    EXPECT_EQ(getTimeMs(), 250.0);
    const int reads = clockReads();
    EXPECT_FALSE(checkTimerDrift());
    EXPECT_EQ(clockReads(), reads);
    releaseTimerPeriod();
    EXPECT_EQ(activeTimerPeriods(), periods - 1);

    setUseTimeGetTime(false);
    EXPECT_EQ(getTimeMs(), 9.0);
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(TimerTest, CoarseClockWrapsIn32Bits) {
    start(0, 0xFFFFFF00u);
    setUseTimeGetTime(true);
    milliseconds = 0x100;
    EXPECT_EQ(getTimeMs(), 512.0);
}

TEST(Timer, SystemClocksAndSleep) {
    const double before = getPerformanceTimeMs();
    const auto steadyBefore = std::chrono::steady_clock::now();
    sleepMs(2);
    EXPECT_GE(std::chrono::steady_clock::now() - steadyBefore, std::chrono::milliseconds(2));
    EXPECT_GE(getPerformanceTimeMs() - before, 2.0);
    sleepMs(0);
    sleepMs(-1);  // returns instead of waiting forever
    EXPECT_GT(timeGetTimeMs(), 0.0);
}

}  // namespace
}  // namespace qv
