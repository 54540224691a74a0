#pragma once
// The built-in vertex shaders, each with an optional single-pass stereo variant.

#include "qvRenderer/shaders/ShaderBytecode.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

struct VertexShaderEntry {
    std::string name;
    ShaderBytecode program;
    ShaderBytecode stereoProgram;  // null data when the shader has none
};

uint32_t vertexShaderCount();
// Throws std::out_of_range for an index at or above the count.
const VertexShaderEntry& vertexShaderEntry(uint32_t index);
// The stereo program when asked for and present, else the plain one. Throws as above.
ShaderBytecode vertexShaderProgram(uint32_t index, bool useStereo);
// Throws as above.
bool vertexShaderHasStereo(uint32_t index);
// The first entry with exactly these bytes, else kShaderNotFound.
uint32_t findVertexShader(std::string_view name);

}  // namespace qv
