#include "qvPhysicsQX/DynamicController.h"

#include "qvCommonMinimal/Log.h"
#include "qvPhysicsQX/PhysicsException.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

constexpr float kStepTime = 0.003f;  // s, the rate is stored per second of this step

float curveValue(const std::optional<ControllerCurve>& curve, float x) {
    if (!curve || curve->pointCount == 0 || !curve->evaluate) return 0.0f;
    return curve->evaluate(x);
}

std::optional<ControllerCurve> loadOptionalCurve(const std::string& path, const ControllerCurveLoader& loadCurve) {
    if (path.empty() || !loadCurve) return std::nullopt;
    return loadCurve(path);
}

// Upper limit first, so that limits given the wrong way round still give a defined value.
float applyLimits(float value, float downLimit, float upLimit) {
    if (value > upLimit) return upLimit;
    if (value < downLimit) return downLimit;
    return value;
}

}  // namespace

StageSmoother::StageSmoother(float filterGain, float startValue)
    : rate_((1.0f - filterGain) * 1.3333334f / kStepTime), value_(startValue) {}

float StageSmoother::update(float raw) {
    const float delta = raw - value_;
    if (std::fabs(delta) >= 0.001f) {
        const float k = std::clamp(rate_ * kStepTime, 0.0f, 1.0f);
        value_ += k * delta;
    } else {
        value_ = raw;
    }
    return value_;
}

DynamicController::DynamicController(const DynamicControllerData& data, const ControllerCurveLoader& loadCurve)
    : name_(data.name()) {
    const auto& logger = getCategoryLogger(LogCategory::physics);
    for (int i = 0; i < data.stages_size(); ++i) {
        const DynamicControllerStageData& stage = data.stages(i);
        if (stage.inputvar() == DynamicControllerStageData::UndefinedInput) {
            throw PhysicsException(
                fmt::format("Dynamic controller {}: stage {} has an undefined input", data.name(), i));
        }
        if (stage.combinatormode() == DynamicControllerStageData::UndefinedMode) {
            logger->error("Dynamic controller {}: stage {} has an undefined combinator mode", data.name(), i);
        }
        ControllerCurve curve;
        if (stage.inputvar() != DynamicControllerStageData::Const) {
            std::optional<ControllerCurve> loaded = loadOptionalCurve(stage.lut(), loadCurve);
            if (!loaded || loaded->pointCount == 0 || !loaded->evaluate) {
                throw PhysicsException(fmt::format("Dynamic controller {}: stage {} has no usable curve \"{}\"",
                                                   data.name(), i, stage.lut()));
            }
            curve = std::move(*loaded);
        }
        stages_.push_back({stage, std::move(curve), StageSmoother(stage.filtergain(), stage.currentvalue())});
    }
}

float DynamicController::step(const InputSource& inputs) {
    float result = 0.0f;
    for (Stage& stage : stages_) {
        float raw = stage.data.constvalue();
        if (stage.data.inputvar() != DynamicControllerStageData::Const) {
            const int input = stage.data.inputvar();
            const float x = DynamicControllerStageData::Input_IsValid(input) && inputs
                                ? inputs(static_cast<DynamicControllerStageData::Input>(input))
                                : 0.0f;
            raw = stage.curve.evaluate(x);
        }
        const float value = stage.smoother.update(raw);
        switch (stage.data.combinatormode()) {
            case DynamicControllerStageData::Add: result += value; break;
            case DynamicControllerStageData::Mult: result *= value; break;
            case DynamicControllerStageData::UndefinedMode: result = 0.0f; break;
            default: break;
        }
        if (stage.data.downlimit() != 0.0f || stage.data.uplimit() != 0.0f) {
            result = applyLimits(result, stage.data.downlimit(), stage.data.uplimit());
        }
    }
    return result;
}

WingController::WingController(const google::protobuf::RepeatedPtrField<WingControllerData>& stages,
                               const ControllerCurveLoader& loadCurve) {
    const auto& logger = getCategoryLogger(LogCategory::physics);
    for (int i = 0; i < stages.size(); ++i) {
        const WingControllerData& stage = stages.Get(i);
        if (stage.input() == WingControllerData::UndefinedInput) {
            logger->error("Wing controller stage {} has an undefined input", i);
        }
        if (stage.combinator_mode() == WingControllerData::UndefinedMode) {
            logger->error("Wing controller stage {} has an undefined combinator mode", i);
        }
        stages_.push_back({stage, loadOptionalCurve(stage.lut(), loadCurve), StageSmoother(stage.filter(), 0.0f)});
    }
}

float WingController::step(float angle, const InputSource& inputs) {
    for (Stage& stage : stages_) {
        const int input = stage.data.input();
        const bool known = input != WingControllerData::UndefinedInput && WingControllerData::Input_IsValid(input);
        const float x = known && inputs ? inputs(static_cast<WingControllerData::Input>(input)) : 0.0f;
        const float value = stage.smoother.update(curveValue(stage.curve, x));
        if (stage.data.combinator_mode() == WingControllerData::Add) angle += value;
        if (stage.data.combinator_mode() == WingControllerData::Mult) angle *= value;
        angle = applyLimits(angle, stage.data.down_limit(), stage.data.up_limit());
    }
    return angle;
}

DownforceController::DownforceController(const google::protobuf::RepeatedPtrField<DownforceControllerData>& stages,
                                         const ControllerCurveLoader& loadCurve) {
    const auto& logger = getCategoryLogger(LogCategory::physics);
    for (int i = 0; i < stages.size(); ++i) {
        const DownforceControllerData& stage = stages.Get(i);
        if (stage.input() == DownforceControllerData::UndefinedInput) {
            logger->error("Downforce controller stage {} has an undefined input", i);
        }
        if (stage.combinator_mode() == DownforceControllerData::UndefinedMode) {
            logger->error("Downforce controller stage {} has an undefined combinator mode", i);
        }
        stages_.push_back({stage, loadOptionalCurve(stage.lut(), loadCurve), StageSmoother(stage.filter(), 0.0f)});
    }
}

void DownforceController::step(DownforceState& state, const InputSource& inputs) {
    for (Stage& stage : stages_) {
        const int input = stage.data.input();
        const bool known =
            input != DownforceControllerData::UndefinedInput && DownforceControllerData::Input_IsValid(input);
        const float x = known && inputs ? inputs(static_cast<DownforceControllerData::Input>(input)) : 0.0f;
        const float value = stage.smoother.update(curveValue(stage.curve, x));
        float* target = nullptr;
        bool multiply = false;
        switch (stage.data.combinator_mode()) {
            case DownforceControllerData::AddH: target = &state.height; break;
            case DownforceControllerData::MultH: target = &state.height; multiply = true; break;
            case DownforceControllerData::AddYawGain: target = &state.yawGain; break;
            case DownforceControllerData::MultYawGain: target = &state.yawGain; multiply = true; break;
            case DownforceControllerData::AddClGain: target = &state.clGain; break;
            case DownforceControllerData::MultClGain: target = &state.clGain; multiply = true; break;
            default: break;
        }
        if (!target) continue;
        *target = multiply ? *target * value : *target + value;
        *target = applyLimits(*target, stage.data.down_limit(), stage.data.up_limit());
    }
}

}  // namespace qv
