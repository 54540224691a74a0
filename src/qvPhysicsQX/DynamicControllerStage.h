#pragma once
// One stage of a car's downforce or wing controller: reads one input of the car, maps it
// through its curve and follows the result with a lag. The owning controller combines the
// stage's value by its mode and holds it to the stage's limits.

#include "qvCommon/Curve.h"
#include "qvPhysicsQX/DynamicController.h"

#include <cstdint>

class DownforceControllerData;
class WingControllerData;

namespace qv {

class ResourceManager;

// The car quantities the aero controllers read.
struct AeroControllerInputs {
    float gas = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    double latG = 0.0;          // g
    double lonG = 0.0;          // g
    float speed = 0.0f;
    double susTravelLR = 0.0;   // m, left rear suspension
    double susTravelRR = 0.0;   // m, right rear suspension
};

class DynamicControllerStage {
public:
    // Both load the curve named by `lut`; a loading failure (an empty path included)
    // propagates as ResourceException. An undefined input or mode is logged and kept.
    DynamicControllerStage(ResourceManager& resources, const DownforceControllerData& data);
    DynamicControllerStage(ResourceManager& resources, const WingControllerData& data);

    // One controller update (a 3 ms step); the result is value().
    void evaluate(const AeroControllerInputs& inputs);
    // The input quantity the stage reads (suspension travel in mm); 0 for an input without a source.
    float inputValue(const AeroControllerInputs& inputs) const;

    float value() const { return smoother_.value(); }
    float upLimit() const { return upLimit_; }
    float downLimit() const { return downLimit_; }
    int32_t combinatorMode() const { return combinatorMode_; }  // the message's Mode number
    int32_t input() const { return input_; }                    // the message's Input number
    float filterRate() const { return smoother_.rate(); }       // per second
    const Curve& lut() const { return lut_; }
    bool isWing() const { return wing_; }

private:
    bool wing_;
    float upLimit_;
    float downLimit_;
    int32_t combinatorMode_;
    int32_t input_;
    Curve lut_;
    StageSmoother smoother_;
};

}  // namespace qv
