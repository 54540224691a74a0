#include "qvPhysicsQX/DynamicControllerStage.h"

#include "qvCommonMinimal/Log.h"
#include "qvPhysicsQX/CurveLoading.h"

#include "CarData.pb.h"

#include <filesystem>
#include <string>

namespace qv {
namespace {

std::filesystem::path contentPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

template <typename Data>
void checkStage(const Data& data, const char* kind) {
    const auto& logger = getCategoryLogger(LogCategory::physics);
    if (data.input() == Data::UndefinedInput) {
        logger->error("INPUT UNDEFINED FOR DYNAMIC {} CONTROLLER STAGE ", kind);
    }
    if (data.combinator_mode() == Data::UndefinedMode) {
        logger->error("COMBINATOR MODE UNDEFINED  FOR DYNAMIC {} CONTROLLER STAGE", kind);
    }
}

// The wing's input numbers under the downforce input they read.
DownforceControllerData::Input asDownforceInput(int32_t wingInput) {
    switch (wingInput) {
        case WingControllerData::Brake: return DownforceControllerData::Brake;
        case WingControllerData::Gas: return DownforceControllerData::Gas;
        case WingControllerData::LatG: return DownforceControllerData::LatG;
        case WingControllerData::LonG: return DownforceControllerData::LonG;
        case WingControllerData::Steer: return DownforceControllerData::Steer;
        case WingControllerData::Speed: return DownforceControllerData::Speed;
        case WingControllerData::SusTravelLR: return DownforceControllerData::SusTravelLR;
        case WingControllerData::SusTravelRR: return DownforceControllerData::SusTravelRR;
        default: return DownforceControllerData::UndefinedInput;
    }
}

}  // namespace

DynamicControllerStage::DynamicControllerStage(ResourceManager& resources, const DownforceControllerData& data)
    : wing_(false),
      upLimit_(data.up_limit()),
      downLimit_(data.down_limit()),
      combinatorMode_(data.combinator_mode()),
      input_(data.input()),
      smoother_(data.filter(), 0.0f) {
    checkStage(data, "DOWNFORCE");
    loadCurveFromFile(resources, lut_, contentPath(data.lut()));
}

DynamicControllerStage::DynamicControllerStage(ResourceManager& resources, const WingControllerData& data)
    : wing_(true),
      upLimit_(data.up_limit()),
      downLimit_(data.down_limit()),
      combinatorMode_(data.combinator_mode()),
      input_(data.input()),
      smoother_(data.filter(), 0.0f) {
    checkStage(data, "WING");
    loadCurveFromFile(resources, lut_, contentPath(data.lut()));
}

float DynamicControllerStage::inputValue(const AeroControllerInputs& inputs) const {
    const int32_t input = wing_ ? asDownforceInput(input_) : input_;
    switch (input) {
        case DownforceControllerData::Brake: return inputs.brake;
        case DownforceControllerData::Gas: return inputs.gas;
        case DownforceControllerData::LatG: return static_cast<float>(inputs.latG);
        case DownforceControllerData::LonG: return static_cast<float>(inputs.lonG);
        case DownforceControllerData::Steer: return inputs.steer;
        case DownforceControllerData::Speed: return inputs.speed;
        case DownforceControllerData::SusTravelLR: return static_cast<float>(inputs.susTravelLR * 1000.0);
        case DownforceControllerData::SusTravelRR: return static_cast<float>(inputs.susTravelRR * 1000.0);
        default: return 0.0f;  // undefined, Yaw (no source) and unknown numbers
    }
}

void DynamicControllerStage::evaluate(const AeroControllerInputs& inputs) {
    smoother_.update(lut_.getValue(inputValue(inputs)));
}

}  // namespace qv
