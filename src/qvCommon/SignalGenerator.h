#pragma once
// Periodic test signals driven by accumulated time, in whole milliseconds.

#include <cstdint>

namespace qv {

class SignalGenerator {
public:
    virtual ~SignalGenerator() = default;

    // Adds dt seconds scaled by the speed, truncated toward zero to whole milliseconds, so
    // steps under a millisecond at speed 1 add nothing. A step that is not finite or does not
    // fit the millisecond count is ignored.
    virtual void advance(float dt);
    virtual float getValue() const = 0;

    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }
    int32_t getTimeMs() const { return timeMs_; }

protected:
    float speed_ = 1.0f;
    int32_t timeMs_ = 0;  // wraps after about 24.8 days of signal time
};

// sin(time in seconds): one cycle every 2 pi seconds at speed 1.
class SinSignalGenerator : public SignalGenerator {
public:
    float getValue() const override;
};

}  // namespace qv
