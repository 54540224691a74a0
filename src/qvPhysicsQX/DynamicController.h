#pragma once
// Run-time controller chains built from the controller records of a car definition.
//
// A chain is a list of stages. Each stage reads one quantity of the running car (or a
// constant), maps it through a curve, smooths it and joins the running result by adding
// or multiplying; limits may hold the result after each stage.

#include "CarData.pb.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// A curve as the physics loaded it from a ".curve" file.
struct ControllerCurve {
    std::function<float(float)> evaluate;
    size_t pointCount = 0;
};
// Loads the curve of a path; nullopt when it cannot be loaded.
using ControllerCurveLoader = std::function<std::optional<ControllerCurve>(const std::string& path)>;

// Smoothing of a stage value: k = (1 - filterGain) * 4/3 of the way per step, held to 0..1;
// changes below 0.001 are taken at once.
class StageSmoother {
public:
    StageSmoother(float filterGain, float startValue);
    float update(float raw);
    float value() const { return value_; }
    float rate() const { return rate_; }  // per second

private:
    float rate_;  // per second, as the physics stores it
    float value_;
};

// A general chain (DynamicControllerData).
class DynamicController {
public:
    using InputSource = std::function<float(DynamicControllerStageData::Input)>;

    // Throws PhysicsException when a stage has an undefined input, or a stage other than a
    // Const one has a curve that cannot be loaded or holds no point. A stage with an
    // undefined mode is logged as an error and kept.
    DynamicController(const DynamicControllerData& data, const ControllerCurveLoader& loadCurve);

    // One physics step. An input number outside the enum feeds 0 into the curve.
    float step(const InputSource& inputs);
    const std::string& name() const { return name_; }
    size_t stageCount() const { return stages_.size(); }

private:
    struct Stage {
        DynamicControllerStageData data;
        ControllerCurve curve;
        StageSmoother smoother;
    };
    std::string name_;
    std::vector<Stage> stages_;
};

// True when a chain has stages; readers build no controller for one without.
inline bool hasControllerStages(const DynamicControllerData& data) { return data.stages_size() > 0; }

// The chain of a wing's working angle (wing_controllers of WingData).
class WingController {
public:
    using InputSource = std::function<float(WingControllerData::Input)>;

    // Stages with an undefined input or mode are logged as errors and kept; a missing or
    // empty curve reads 0.
    WingController(const google::protobuf::RepeatedPtrField<WingControllerData>& stages,
                   const ControllerCurveLoader& loadCurve);
    // The working angle from the wing's own angle, in degrees.
    float step(float angle, const InputSource& inputs);

private:
    struct Stage {
        WingControllerData data;
        std::optional<ControllerCurve> curve;
        StageSmoother smoother;
    };
    std::vector<Stage> stages_;
};

// The quantities of a downforce element that its controllers change.
struct DownforceState {
    float height = 0.0f;  // mm
    float yawGain = 0.0f;
    float clGain = 0.0f;
};

// The chain of a downforce element (downforce_controllers of DownForceData).
class DownforceController {
public:
    using InputSource = std::function<float(DownforceControllerData::Input)>;

    DownforceController(const google::protobuf::RepeatedPtrField<DownforceControllerData>& stages,
                        const ControllerCurveLoader& loadCurve);
    void step(DownforceState& state, const InputSource& inputs);

private:
    struct Stage {
        DownforceControllerData data;
        std::optional<ControllerCurve> curve;
        StageSmoother smoother;
    };
    std::vector<Stage> stages_;
};

}  // namespace qv
