#include "qvCommon/ClampedPidController.h"

#include <cmath>
#include <numbers>

namespace qv {

ClampedPidController::ClampedPidController(float kp, float ki, float kd, float integralHalfLife)
    : kp_(kp), ki_(ki), kd_(kd), integralHalfLife_(integralHalfLife) {}

float ClampedPidController::step(float target, float value, float dt, float minimumOutput, float maximumOutput) {
    const float error = target - value;
    integral_ += error * dt;
    float output = kp_ * error + ki_ * integral_ + kd_ * (error - lastError_) / dt;
    lastError_ = error;

    if (!std::isfinite(error) || !std::isfinite(output) || !std::isfinite(integral_)) {
        output = 0.0f;
        lastError_ = 0.0f;
        integral_ = 0.0f;
    }

    if (integralHalfLife_ > 0.0f && (output < minimumOutput || output > maximumOutput)) {
        integral_ *= std::exp(-std::numbers::ln2_v<float> * dt / integralHalfLife_);
        output = output > maximumOutput ? maximumOutput : minimumOutput;
    }

    lastOutput_ = output;
    return output;
}

void ClampedPidController::reset() {
    lastError_ = 0.0f;
    integral_ = 0.0f;
    lastOutput_ = 0.0f;
}

void ClampedPidController::setGains(float kp, float ki, float kd, float integralHalfLife) {
    kp_ = kp;
    ki_ = ki;
    kd_ = kd;
    integralHalfLife_ = integralHalfLife;
}

}  // namespace qv
