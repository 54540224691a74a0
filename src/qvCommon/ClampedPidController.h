#pragma once
// A PID controller whose output can be limited. While the output sits at a limit the
// integral leaks away with the given half-life (anti-windup):
//   e = target - value, I += e dt, u = kp e + ki I + kd (e - e_prev) / dt,
//   at a limit: I *= 2^(-dt / halfLife), u = the limit.
// A step that produces a non-finite value resets the controller and returns 0.

namespace qv {

class ClampedPidController {
public:
    // A half-life of 0 or less (seconds) switches the output limits off.
    ClampedPidController(float kp, float ki, float kd, float integralHalfLife);

    // dt in seconds; a dt of 0 always resets (the derivative divides by it).
    float step(float target, float value, float dt, float minimumOutput, float maximumOutput);

    void reset();
    void setGains(float kp, float ki, float kd, float integralHalfLife);  // keeps the state

    float getLastError() const { return lastError_; }
    float getIntegral() const { return integral_; }
    float getLastOutput() const { return lastOutput_; }

private:
    float lastError_ = 0.0f;
    float integral_ = 0.0f;
    float kp_;
    float ki_;
    float kd_;
    float integralHalfLife_;  // s
    float lastOutput_ = 0.0f;
};

}  // namespace qv
