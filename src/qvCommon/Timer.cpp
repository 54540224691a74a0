// The fine clock is CLOCK_MONOTONIC; the coarse one a 32-bit millisecond count of
// CLOCK_BOOTTIME (milliseconds since boot, wrapping after about 49.7 days).

#include "qvCommon/Timer.h"

#include "qvCommonMinimal/Log.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <time.h>

namespace qv {

namespace {

constexpr int64_t kPerformanceFrequency = 1'000'000'000;  // counts per second (ns)
constexpr double kMaxDriftMs = 500.0;

int64_t systemPerformanceNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

uint32_t systemMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1'000'000u;
    return static_cast<uint32_t>(ms);
}

// Test replacements; null pointers (constant-initialised, so valid before any static
// initialiser runs) select the system clocks.
std::function<int64_t()>* gTestPerformanceNs = nullptr;
std::function<uint32_t()>* gTestMilliseconds = nullptr;

int64_t readPerformanceNs() { return gTestPerformanceNs ? (*gTestPerformanceNs)() : systemPerformanceNs(); }
uint32_t readMilliseconds() { return gTestMilliseconds ? (*gTestMilliseconds)() : systemMilliseconds(); }

// Read without a lock from any thread; a reader may see the old value for one frame.
std::atomic<bool> gUseHighResolutionTimer{true};
int64_t gPerformanceStart = 0;
uint32_t gMillisecondsStart = 0;
std::atomic<int> gTimerPeriods{0};

// Linux timers need no resolution request; the count keeps the begin/end pairing visible.
void beginTimerPeriod() { gTimerPeriods.fetch_add(1, std::memory_order_relaxed); }
void endTimerPeriod() { gTimerPeriods.fetch_sub(1, std::memory_order_relaxed); }

double millisecondsSinceStart() {
    const uint32_t elapsed = readMilliseconds() - gMillisecondsStart;  // wraps in 32 bits
    return static_cast<double>(elapsed);
}

}  // namespace

void initTimer() {
    beginTimerPeriod();
    getCategoryLogger(LogCategory::common)
        ->info("QueryPerformanceFrequency: {}", static_cast<double>(kPerformanceFrequency) / 1000.0);
    gPerformanceStart = readPerformanceNs();
    gMillisecondsStart = readMilliseconds();
}

double getPerformanceTimeMs() {
    const int64_t counter = readPerformanceNs();
    return static_cast<double>(counter - gPerformanceStart) * 1000.0 / static_cast<double>(kPerformanceFrequency);
}

double getTimeMs() {
    if (gUseHighResolutionTimer.load(std::memory_order_relaxed)) return getPerformanceTimeMs();
    return millisecondsSinceStart();
}

bool checkTimerDrift() {
    if (!gUseHighResolutionTimer.load(std::memory_order_relaxed)) return false;
    const double drift = millisecondsSinceStart() - getPerformanceTimeMs();
    if (std::fabs(drift) < kMaxDriftMs) return true;
    gUseHighResolutionTimer.store(false, std::memory_order_relaxed);
    getCategoryLogger(LogCategory::common)->info("Switching timer to timeGetTime, diff: {}", drift);
    beginTimerPeriod();
    return false;
}

double timeGetTimeMs() { return static_cast<double>(readMilliseconds()); }

void releaseTimerPeriod() {
    if (!gUseHighResolutionTimer.load(std::memory_order_relaxed)) endTimerPeriod();
}

void sleepMs(int milliseconds) {
    // A negative count is a caller slip; it must not turn into an endless wait.
    if (milliseconds <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void setUseTimeGetTime(bool useTimeGetTime) {
    gUseHighResolutionTimer.store(!useTimeGetTime, std::memory_order_relaxed);
}

void setTimerSourcesForTest(std::function<int64_t()> performanceNs, std::function<uint32_t()> milliseconds) {
    static std::function<int64_t()> testPerformanceNs;
    static std::function<uint32_t()> testMilliseconds;
    testPerformanceNs = std::move(performanceNs);
    testMilliseconds = std::move(milliseconds);
    gTestPerformanceNs = testPerformanceNs ? &testPerformanceNs : nullptr;
    gTestMilliseconds = testMilliseconds ? &testMilliseconds : nullptr;
}

int activeTimerPeriods() { return gTimerPeriods.load(std::memory_order_relaxed); }

}  // namespace qv
