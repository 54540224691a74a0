#include "qvRenderer/shaders/MaterialShaderTable.h"

#include "qvRenderer/shaders/PlaceholderShader.h"
#include "qvRenderer/shaders/ShaderTableIndex.h"

#define QV_PS_SLOT(name, slot) QV_PLACEHOLDER_SHADER("qv placeholder pixel shader " name " program " slot)
#define QV_PS_WITH_VS(name, vertex, instanced, extra)                                                   \
    MaterialShaderEntry {                                                                               \
        name,                                                                                           \
            {QV_PS_SLOT(name, "0"), QV_PS_SLOT(name, "1"), QV_PS_SLOT(name, "2"), QV_PS_SLOT(name, "3"), \
             QV_PS_SLOT(name, "4")},                                                                    \
            vertex, instanced, extra                                                                    \
    }
#define QV_PS(name) QV_PS_WITH_VS(name, nullptr, nullptr, nullptr)

namespace qv {
namespace {

const std::array<MaterialShaderEntry, 53> kMaterialShaders = {
    QV_PS("DefaultMaterial"),
    QV_PS("DefaultTranslucent"),
    QV_PS("Retroreflective"),
    QV_PS("Subsurface"),
    QV_PS_WITH_VS("Tree", "VSWind", "VSWindInstanced", nullptr),
    QV_PS("Particle"),
    QV_PS_WITH_VS("Smoke", nullptr, "VSSmokeInstanced", nullptr),
    QV_PS("WaterSpray"),
    QV_PS_WITH_VS("Grass", nullptr, "VSGrassInstanced", nullptr),
    QV_PS("Impostor"),
    QV_PS_WITH_VS("CrossImpostor", "VSImpostor", "VSImpostorInstanced", nullptr),
    QV_PS("Glass"),
    QV_PS("DynamicTrack"),
    QV_PS("DynamicTrackMultilayer"),
    QV_PS("UberMaterial"),
    QV_PS("UberBiplanarMaterial"),
    QV_PS("UberInteriorMaterial"),
    QV_PS("UberVehicleMaterial"),
    QV_PS("UberVehicleInteriorMaterial"),
    QV_PS("VehicleGlass"),
    QV_PS("VehicleGlassInterior"),
    QV_PS("VehicleWindshield"),
    QV_PS("VehicleWindshieldNoRain"),
    QV_PS("VehicleWindow"),
    QV_PS("VehicleLight"),
    QV_PS("VehicleLed"),
    QV_PS_WITH_VS("VehicleTyre", "VSTyre", nullptr, "VSTyreSkinned"),
    QV_PS("VehicleRim"),
    QV_PS("VehicleDisc"),
    QV_PS_WITH_VS("UnlitColor", "VSStaticProceduralGeometry", nullptr, nullptr),
    QV_PS_WITH_VS("UnlitTexture", "VSScreenSpace", nullptr, nullptr),
    QV_PS_WITH_VS("ZoneColor", "VSScreenSpace", nullptr, nullptr),
    QV_PS_WITH_VS("ThickLines", "VSThickLines", nullptr, nullptr),
    QV_PS("SelectedMesh"),
    QV_PS("InteriorMapping"),
    QV_PS_WITH_VS("Sky", "VSSky", nullptr, nullptr),
    QV_PS_WITH_VS("StaticSky", "VSSky", nullptr, nullptr),
    QV_PS("BindlessUberVehicleMaterial"),
    QV_PS("BindlessVehicleRim"),
    QV_PS_WITH_VS("BindlessVehicleTyre", "VSTyre", nullptr, "VSTyreBindless"),
    QV_PS("BindlessUberVehicleInteriorMaterial"),
    QV_PS_WITH_VS("TerrainTileNew", "VSTerrainTileNew", "VSTerrainTileNew", nullptr),
    QV_PS("TerrainNew"),
    QV_PS_WITH_VS("FallingRain", "VSFallingRain", nullptr, nullptr),
    QV_PS("Semaphore"),
    QV_PS("OptimizationPlaygroundMaterial"),
    QV_PS_WITH_VS("IdealLine", "VSIdealLine", nullptr, nullptr),
    QV_PS("Skidmarks"),
    QV_PS("WaterStripe"),
    QV_PS("Nameplate"),
    QV_PS("Fence"),
    QV_PS("TrafficVehicleMaterial"),
    QV_PS("TrafficVehicleGlass"),
};

}  // namespace

uint32_t materialShaderCount() {
    return static_cast<uint32_t>(kMaterialShaders.size());
}

const MaterialShaderEntry& materialShaderEntry(uint32_t index) {
    detail::checkShaderTableIndex(index, kMaterialShaders.size());
    return kMaterialShaders[index];
}

void materialShaderPrograms(uint32_t index, uint32_t passFamily, uint32_t variant, MaterialShaderPrograms& out) {
    const MaterialShaderEntry& entry = materialShaderEntry(index);
    switch (passFamily) {
        case 0:
            out.program = entry.programs[variant == 0 ? 4 : variant == 1 ? 3 : 0];
            break;
        case 1:
            out.program = entry.programs[1];
            break;
        case 2:
            out.program = entry.programs[2];
            break;
        default:
            break;
    }
    out.vertexShader = entry.vertexShader;
    out.instancedVertexShader = entry.instancedVertexShader;
    out.extraVertexShader = entry.extraVertexShader;
}

uint32_t findMaterialShader(std::string_view name) {
    for (uint32_t i = 0; i < kMaterialShaders.size(); ++i) {
        if (kMaterialShaders[i].name == name) return i;
    }
    return kShaderNotFound;
}

}  // namespace qv
