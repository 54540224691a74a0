#include "qvRenderer/MaterialShaderFamilies.h"

#include "qvRenderer/shaders/VertexShaderTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace qv {
namespace {

const std::vector<std::string> kRimShaders = {"VehicleRim", "BindlessVehicleRim"};

// Two names here match no built-in shader, and "BindlessUberVehicleMaterial" is not a member;
// both as the shaders' authors listed them.
const std::vector<std::string> kUberShaders = {
    "UberMaterial", "UberBiplanarMaterial", "UberInteriorMaterial", "DynamicTrack",
    "UberVehicleMaterial", "UberVehicleInteriorMaterial", "VehicleLed", "Fence",
    "VehicleRim", "VehicleLight", "VehicleTyre", "BindlessUberMaterial",
    "BindlessVehicleRim", "BindlessUberVehicleIMaterial", "BindlessUberVehicleInteriorMaterial",
    "TrafficVehicleMaterial",
};

// Plain name, and the name within a layer of an uber-family material.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kLayeredParameters = {{
    {"HasOpacityMap", "HasOpacityMap"},
    {"OpacityMap", "OpacityMap"},
    {"txDiffuse", "BaseColorMap"},
    {"UVscale", "UVscale"},
    {"WorldAlign", "Triplanar"},
    {"UVchannel", "UVchannel"},
}};

constexpr std::array<std::string_view, 4> kLayerPrefixes = {"Base", "Red", "Green", "Blue"};

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

const std::vector<std::string>& rimShaderNames() {
    return kRimShaders;
}

const std::vector<std::string>& uberShaderNames() {
    return kUberShaders;
}

bool isRimShader(std::string_view shaderName) {
    return contains(kRimShaders, shaderName);
}

bool isUberShader(std::string_view shaderName) {
    return contains(kUberShaders, shaderName);
}

float materialVelocityFactor(std::string_view shaderName, float velocity, float velocityGamma, bool inverseVelocity) {
    if (!isRimShader(shaderName)) return 0.0f;
    const float factor = std::clamp(std::pow(velocity, velocityGamma), 0.0f, 1.0f);
    return inverseVelocity ? 1.0f - factor : factor;
}

std::string layeredParameterName(std::string_view plainName, bool uberMember, MaterialLayer layer) {
    if (uberMember) {
        for (const auto& [plain, layered] : kLayeredParameters) {
            if (plain != plainName) continue;
            std::string name(kLayerPrefixes[static_cast<size_t>(layer)]);
            name += '_';
            name += layered;
            return name;
        }
    }
    return std::string(plainName);
}

const WindVertexShaders& windVertexShaders() {
    static const WindVertexShaders indexes{findVertexShader("VSWind"), findVertexShader("VSWindInstanced"),
                                           findVertexShader("VSGrassInstanced")};
    return indexes;
}

}  // namespace qv
