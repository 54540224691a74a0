#include "qvPhysicsQX/CarSetupRules.h"

#include "qvPhysicsQX/CarRuntimeRules.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

constexpr float kMaxStaticCamber = 0.2617949843406677f;  // 15 degrees
constexpr float kMaxToeOutLinear = 0.01745299994945526f;

}  // namespace

int32_t setupWholeNumber(float value) {
    if (!std::isfinite(value)) return 0;
    if (value >= 2147483520.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

std::optional<int32_t> setupListIndex(float level, int32_t listSize) {
    const int32_t index = setupWholeNumber(level);
    if (!std::isfinite(level) || index < 0 || index >= listSize) return std::nullopt;
    return index;
}

std::optional<std::pair<int32_t, int32_t>> damperCurveIndices(float slowBumpClick, float slowReboundClick,
                                                              int32_t curveCount) {
    const auto curveIndex = [&](float click) -> std::optional<int32_t> {
        if (!std::isfinite(click)) return std::nullopt;
        const int64_t index = static_cast<int64_t>(std::clamp(std::round(static_cast<double>(click)), -1e9, 1e9)) - 1;
        if (index < 0 || index >= curveCount) return std::nullopt;
        return static_cast<int32_t>(index);
    };
    const auto bump = curveIndex(slowBumpClick);
    const auto rebound = curveIndex(slowReboundClick);
    if (!bump || !rebound) return std::nullopt;
    return std::pair{*bump, *rebound};
}

int32_t setupEngineMap(float value, int32_t mapCount) { return selectedEngineMap(setupWholeNumber(value), mapCount); }

float setupBrakeBias(float percent, float carMin, float carMax) {
    return std::max(carMin, std::min(percent / 100.0f, carMax));
}

float setupStaticCamber(float degrees, int wheel) {
    float radians = degrees * kSetupDegreesToRadians;
    if (std::fabs(radians) > kMaxStaticCamber) radians = 0.0f;
    const bool leftHand = wheel == 0 || wheel == 2;
    return leftHand ? -radians : radians;
}

float setupToeOutLinear(float value) { return std::fabs(value) > kMaxToeOutLinear ? 0.0f : value; }

std::optional<float> setupWingAngle(const std::string& wingName, float frontWingAngle, float rearWingAngle) {
    if (wingName == "FRONT") return frontWingAngle;
    if (wingName == "REAR") return rearWingAngle;
    return std::nullopt;
}

SetupChoice choosePhysicsCarSetup(bool playerControlled, bool spawnHasSetup, bool driverHasAiData,
                                  const std::string& aiSetupPath, const std::string& stockSetupPath) {
    if (playerControlled && spawnHasSetup) return SetupChoice::Spawn;
    if (driverHasAiData && !aiSetupPath.empty()) return SetupChoice::Ai;
    if (!stockSetupPath.empty()) return SetupChoice::Stock;
    return SetupChoice::None;
}

SetupChoice chooseGameCarSetup(bool playerControlled, bool spawnHasSetup, const std::string& wetSetupPath,
                               float wetCondition, const std::string& stockSetupPath) {
    if (playerControlled && spawnHasSetup) return SetupChoice::Spawn;
    if (!wetSetupPath.empty() && wetCondition >= 0.2f) return SetupChoice::Wet;
    if (!stockSetupPath.empty()) return SetupChoice::Stock;
    return SetupChoice::None;
}

}  // namespace qv
