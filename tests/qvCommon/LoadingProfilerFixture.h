#pragma once
// Drives the process clock by hand for the loading profiler's tests and leaves no capture
// running behind them.

#include "qvCommon/LoadingProfiler.h"
#include "qvCommon/Timer.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cmath>
#include <cstdint>

namespace qv::test {

class LoadingProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTimerSourcesForTest([this] { return nowNs_.load(); }, [] { return uint32_t{0}; });
        setUseTimeGetTime(false);
        initTimer();  // the clock starts at 0 ms
    }
    void TearDown() override {
        profiler.abortCapture("test end");
        setTimerSourcesForTest({}, {});
    }

    void advanceMs(double ms) { nowNs_ += static_cast<int64_t>(std::llround(ms * 1e6)); }

    LoadingProfiler& profiler = LoadingProfiler::instance();

private:
    std::atomic<int64_t> nowNs_{0};
};

}  // namespace qv::test
