#include "qvRenderer/shaders/VertexShaderTable.h"

#include "qvRenderer/shaders/PlaceholderShader.h"
#include "qvRenderer/shaders/ShaderTableIndex.h"

#include <array>

#define QV_VS_WITH_STEREO(name, stereo) \
    VertexShaderEntry { name, QV_PLACEHOLDER_SHADER("qv placeholder vertex shader " name), stereo }
#define QV_VS(name) QV_VS_WITH_STEREO(name, {})
#define QV_VS_STEREO(name) \
    QV_VS_WITH_STEREO(name, QV_PLACEHOLDER_SHADER("qv placeholder vertex shader " name " stereo"))

namespace qv {
namespace {

const std::array<VertexShaderEntry, 16> kVertexShaders = {
    QV_VS("VSScreenSpace"),
    QV_VS_STEREO("VSSky"),
    QV_VS("VSThickLines"),
    QV_VS_STEREO("VSTyre"),
    QV_VS_STEREO("VSTyreSkinned"),
    QV_VS("VSTyreBindless"),
    QV_VS_STEREO("VSTerrainTileNew"),
    QV_VS("VSFallingRain"),
    QV_VS_STEREO("VSImpostor"),
    QV_VS_STEREO("VSImpostorInstanced"),
    QV_VS_STEREO("VSGrassInstanced"),
    QV_VS_STEREO("VSWind"),
    QV_VS_STEREO("VSWindInstanced"),
    QV_VS("VSIdealLine"),
    QV_VS("VSSmokeInstanced"),
    QV_VS("VSStaticProceduralGeometry"),
};

}  // namespace

uint32_t vertexShaderCount() {
    return static_cast<uint32_t>(kVertexShaders.size());
}

const VertexShaderEntry& vertexShaderEntry(uint32_t index) {
    detail::checkShaderTableIndex(index, kVertexShaders.size());
    return kVertexShaders[index];
}

ShaderBytecode vertexShaderProgram(uint32_t index, bool useStereo) {
    const VertexShaderEntry& entry = vertexShaderEntry(index);
    return useStereo && entry.stereoProgram.data ? entry.stereoProgram : entry.program;
}

bool vertexShaderHasStereo(uint32_t index) {
    return vertexShaderEntry(index).stereoProgram.data != nullptr;
}

uint32_t findVertexShader(std::string_view name) {
    for (uint32_t i = 0; i < kVertexShaders.size(); ++i) {
        if (kVertexShaders[i].name == name) return i;
    }
    return kShaderNotFound;
}

}  // namespace qv
