#pragma once
// The built-in material shaders: five pixel programs each and the vertex shaders they pair with.

#include "qvRenderer/shaders/ShaderBytecode.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

struct MaterialShaderEntry {
    std::string name;
    std::array<ShaderBytecode, 5> programs;
    // Names of vertex shader table entries, or null.
    const char* vertexShader = nullptr;
    const char* instancedVertexShader = nullptr;
    const char* extraVertexShader = nullptr;  // the skinned or bindless tyre variant
};

// What materialShaderPrograms writes.
struct MaterialShaderPrograms {
    ShaderBytecode program;
    const char* vertexShader = nullptr;
    const char* instancedVertexShader = nullptr;
    const char* extraVertexShader = nullptr;
};

uint32_t materialShaderCount();
// Throws std::out_of_range for an index at or above the count.
const MaterialShaderEntry& materialShaderEntry(uint32_t index);
// Pass family 1 and 2 take programs 1 and 2; family 0 takes program 4 for variant 0,
// 3 for variant 1 and 0 for any other. Any other family leaves out.program untouched;
// the three names are always written. Throws as above.
void materialShaderPrograms(uint32_t index, uint32_t passFamily, uint32_t variant, MaterialShaderPrograms& out);
// The first entry with exactly these bytes, else kShaderNotFound.
uint32_t findMaterialShader(std::string_view name);

}  // namespace qv
