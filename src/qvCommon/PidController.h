#pragma once
// Proportional-integral-derivative regulator embedded by value in control loops:
//   e = target - value, I += e dt, u = kp e + ki I + kd (e - e_prev) / dt.
// A step that meets a non-finite error, integral or output resets the state and answers 0,
// so a bad sample (or dt = 0) never sticks in the controller.

namespace qv {

class PidController {
public:
    PidController() = default;
    PidController(float kp, float ki, float kd) : kp_(kp), ki_(ki), kd_(kd) {}

    void setGains(float kp, float ki, float kd);  // keeps the accumulated state
    void reset();                                 // keeps the gains

    // dt in seconds; the correction in the owner's units.
    float step(float target, float value, float dt);

    float getLastError() const { return lastError_; }
    float getIntegral() const { return integral_; }

private:
    float kp_ = 0.0f;
    float ki_ = 0.0f;
    float kd_ = 0.0f;
    float lastError_ = 0.0f;
    float integral_ = 0.0f;
};

}  // namespace qv
