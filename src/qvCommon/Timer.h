#pragma once
// The process clock in milliseconds, with a fallback to the coarse system clock when the
// fine clock drifts, and the common sleep.

#include <cstdint>
#include <functional>

namespace qv {

void initTimer();
double getTimeMs();
double getPerformanceTimeMs();
bool checkTimerDrift();
double timeGetTimeMs();
void releaseTimerPeriod();
void sleepMs(int milliseconds);
void setUseTimeGetTime(bool useTimeGetTime);

// Test hooks: replace the two clock sources (nanoseconds of the fine clock, 32-bit
// wrapping milliseconds of the coarse one). Empty functions restore the system clocks.
void setTimerSourcesForTest(std::function<int64_t()> performanceNs, std::function<uint32_t()> milliseconds);
// Number of 1 ms timer periods requested and not yet ended (the Linux timers need none).
int activeTimerPeriods();

}  // namespace qv
