#include "qvCommon/SignalGenerator.h"

#include "qvCommonMinimal/Log.h"

#include <cmath>

namespace qv {

void SignalGenerator::advance(float dt) {
    const float stepMs = dt * 1000.0f * speed_;
    // Converting a value outside int32 to int32 is undefined; such a step is a caller slip.
    if (!std::isfinite(stepMs) || std::fabs(stepMs) >= 2147483648.0f) return;
    const auto step = static_cast<int32_t>(stepMs);
    timeMs_ = static_cast<int32_t>(static_cast<uint32_t>(timeMs_) + static_cast<uint32_t>(step));
}

float SinSignalGenerator::getValue() const {
    const float value = std::sin(static_cast<float>(timeMs_) / 1000.0f);
    if (!std::isfinite(value)) getCategoryLogger(LogCategory::common)->warn("SinSignalGenerator::getValue NaN res");
    return value;
}

}  // namespace qv
