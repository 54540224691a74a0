#include "qvCommon/PidController.h"

#include <cmath>

namespace qv {

void PidController::setGains(float kp, float ki, float kd) {
    kp_ = kp;
    ki_ = ki;
    kd_ = kd;
}

void PidController::reset() {
    lastError_ = 0.0f;
    integral_ = 0.0f;
}

float PidController::step(float target, float value, float dt) {
    const float error = target - value;
    const float newIntegral = error * dt + integral_;
    const float derivative = (error - lastError_) / dt;
    const float output = kd_ * derivative + (ki_ * newIntegral + kp_ * error);
    integral_ = newIntegral;
    lastError_ = error;
    if (!std::isfinite(error) || !std::isfinite(output) || !std::isfinite(newIntegral)) {
        reset();
        return 0.0f;
    }
    return output;
}

}  // namespace qv
