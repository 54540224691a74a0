#include "qvCommon/DebugTimer.h"

#include "qvCommon/Timer.h"
#include "qvCommonMinimal/Log.h"

namespace qv {

DebugTimer::DebugTimer(std::string name) : start_(getPerformanceTimeMs()), name_(std::move(name)) {}

DebugTimer::~DebugTimer() {
    const double elapsed = getPerformanceTimeMs() - start_;
    getCategoryLogger(LogCategory::common)->info("DEBUG TIMER: {}:{}", name_, elapsed);
}

}  // namespace qv
