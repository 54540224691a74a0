#pragma once
// The shader names that decide how a material treats its parameters: rim shaders report a
// velocity factor, uber-family shaders read some parameters per colour layer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

const std::vector<std::string>& rimShaderNames();
const std::vector<std::string>& uberShaderNames();

bool isRimShader(std::string_view shaderName);
bool isUberShader(std::string_view shaderName);

// "Velocity" ^ "VelocityGamma" limited to 0..1, inverted when "InverseVelocity" is set;
// 0 for any shader but a rim shader.
float materialVelocityFactor(std::string_view shaderName, float velocity, float velocityGamma, bool inverseVelocity);

enum class MaterialLayer : uint8_t { Base = 0, Red = 1, Green = 2, Blue = 3 };

// The name under which a material reads one of its six layered parameters ("txDiffuse",
// "OpacityMap", ...): an uber-family member reads "<Layer>_<name in its family>", any other
// material, and any other parameter, the plain name.
std::string layeredParameterName(std::string_view plainName, bool uberMember, MaterialLayer layer);

// Vertex shader table indexes of the wind variants, looked up once.
struct WindVertexShaders {
    uint32_t wind;
    uint32_t windInstanced;
    uint32_t grassInstanced;
};
const WindVertexShaders& windVertexShaders();

}  // namespace qv
