// The built-in shader tables: every shader found by name at its place, pass kinds choosing
// their program, and misses and bad indexes reported as the renderer's callers expect.
#include "qvRenderer/shaders/MaterialShaderTable.h"
#include "qvRenderer/shaders/VertexShaderTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
namespace {

const std::vector<std::string_view> kMaterialNames = {
    "DefaultMaterial", "DefaultTranslucent", "Retroreflective", "Subsurface", "Tree", "Particle", "Smoke",
    "WaterSpray", "Grass", "Impostor", "CrossImpostor", "Glass", "DynamicTrack", "DynamicTrackMultilayer",
    "UberMaterial", "UberBiplanarMaterial", "UberInteriorMaterial", "UberVehicleMaterial",
    "UberVehicleInteriorMaterial", "VehicleGlass", "VehicleGlassInterior", "VehicleWindshield",
    "VehicleWindshieldNoRain", "VehicleWindow", "VehicleLight", "VehicleLed", "VehicleTyre", "VehicleRim",
    "VehicleDisc", "UnlitColor", "UnlitTexture", "ZoneColor", "ThickLines", "SelectedMesh", "InteriorMapping", "Sky",
    "StaticSky", "BindlessUberVehicleMaterial", "BindlessVehicleRim", "BindlessVehicleTyre",
    "BindlessUberVehicleInteriorMaterial", "TerrainTileNew", "TerrainNew", "FallingRain", "Semaphore",
    "OptimizationPlaygroundMaterial", "IdealLine", "Skidmarks", "WaterStripe", "Nameplate", "Fence",
    "TrafficVehicleMaterial", "TrafficVehicleGlass"};

struct VertexRow {
    std::string_view name;
    bool hasStereo;
};
const std::vector<VertexRow> kVertexRows = {
    {"VSScreenSpace", false}, {"VSSky", true},          {"VSThickLines", false},         {"VSTyre", true},
    {"VSTyreSkinned", true},  {"VSTyreBindless", false}, {"VSTerrainTileNew", true},     {"VSFallingRain", false},
    {"VSImpostor", true},     {"VSImpostorInstanced", true}, {"VSGrassInstanced", true}, {"VSWind", true},
    {"VSWindInstanced", true}, {"VSIdealLine", false},   {"VSSmokeInstanced", false},
    {"VSStaticProceduralGeometry", false}};

std::string_view orNone(const char* name) {
    return name ? std::string_view(name) : std::string_view("-");
}

void expectOutOfRange(const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid array<T, N> subscript");
    }
}

TEST(ShaderTables, EveryShaderIsFoundByNameAtItsIndex) {
    ASSERT_EQ(materialShaderCount(), kMaterialNames.size());
    for (uint32_t i = 0; i < kMaterialNames.size(); ++i) {
        SCOPED_TRACE(kMaterialNames[i]);
        EXPECT_EQ(findMaterialShader(kMaterialNames[i]), i);
        EXPECT_EQ(materialShaderEntry(i).name, kMaterialNames[i]);
    }
    ASSERT_EQ(vertexShaderCount(), kVertexRows.size());
    for (uint32_t i = 0; i < kVertexRows.size(); ++i) {
        SCOPED_TRACE(kVertexRows[i].name);
        EXPECT_EQ(findVertexShader(kVertexRows[i].name), i);
        EXPECT_EQ(vertexShaderEntry(i).name, kVertexRows[i].name);
        EXPECT_EQ(vertexShaderHasStereo(i), kVertexRows[i].hasStereo);
    }
}

TEST(ShaderTables, NameLookupsMatchExactBytesOnly) {
    const std::string_view misses[] = {
             "BindlessUberMaterial",          // in the uber-family list, but no built-in shader
             "BindlessUberVehicleIMaterial",  // likewise
             "tree",                          // case matters
             "Tre",                           // a prefix is no match
             "TreeWindable",                  // nor a longer name
             std::string_view("Tree\0", 5),   // nor the name with a trailing NUL
             "",
    };
    for (std::string_view name : misses) {
        SCOPED_TRACE(name);
        EXPECT_EQ(findMaterialShader(name), 0xFFFFFFFFu);
    }
    EXPECT_EQ(findVertexShader("VSwind"), kShaderNotFound);
    EXPECT_EQ(findVertexShader("Tree"), kShaderNotFound) << "the tables do not share names";
    EXPECT_EQ(findMaterialShader("VSWind"), kShaderNotFound);
}

TEST(ShaderTables, BadIndexesThrowOutOfRange) {
    MaterialShaderPrograms out;
    expectOutOfRange([] { materialShaderEntry(53); });
    expectOutOfRange([&] { materialShaderPrograms(53, 0, 2, out); });
    expectOutOfRange([&] { materialShaderPrograms(kShaderNotFound, 0, 2, out); });  // a failed lookup used as index
    expectOutOfRange([] { vertexShaderEntry(16); });
    expectOutOfRange([] { vertexShaderProgram(16, false); });
    expectOutOfRange([] { vertexShaderHasStereo(kShaderNotFound); });
    EXPECT_NO_THROW(materialShaderEntry(52));
    EXPECT_NO_THROW(vertexShaderEntry(15));
}

TEST(ShaderTables, EverySlotHoldsItsOwnProgram) {
    std::set<std::string> programs;
    auto add = [&](ShaderBytecode code) {
        ASSERT_NE(code.data, nullptr);
        ASSERT_GT(code.size, 0u);
        EXPECT_TRUE(programs.emplace(static_cast<const char*>(code.data), code.size).second);
    };
    for (uint32_t i = 0; i < materialShaderCount(); ++i) {
        SCOPED_TRACE(materialShaderEntry(i).name);
        for (const ShaderBytecode& code : materialShaderEntry(i).programs) add(code);
    }
    for (uint32_t i = 0; i < vertexShaderCount(); ++i) {
        SCOPED_TRACE(vertexShaderEntry(i).name);
        add(vertexShaderEntry(i).program);
        if (vertexShaderHasStereo(i)) add(vertexShaderEntry(i).stereoProgram);
    }
    EXPECT_EQ(programs.size(), 53u * 5u + 16u + 9u);
}

TEST(ShaderTables, PassKindAndVariantChooseTheProgram) {
    const uint32_t uber = findMaterialShader("UberMaterial");
    const MaterialShaderEntry& entry = materialShaderEntry(uber);
    struct Case {
        uint32_t family;
        uint32_t variant;
        size_t program;
    };
    for (const Case& c : {
             Case{0, 0, 4},
             Case{0, 1, 3},
             Case{0, 2, 0},
             Case{0, 7, 0},  // any further variant shares program 0
             Case{1, 0, 1},
             Case{1, 5, 1},
             Case{2, 1, 2},
         }) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << " variant " << c.variant);
        MaterialShaderPrograms out;
        materialShaderPrograms(uber, c.family, c.variant, out);
        EXPECT_EQ(out.program.data, entry.programs[c.program].data);
        EXPECT_EQ(out.program.size, entry.programs[c.program].size);
    }
}

TEST(ShaderTables, UnknownPassKindWritesOnlyTheVertexShaderNames) {
    const char sentinel[] = "untouched";
    MaterialShaderPrograms out;
    out.program = {sentinel, sizeof(sentinel)};
    materialShaderPrograms(findMaterialShader("VehicleTyre"), 3, 0, out);
    EXPECT_EQ(out.program.data, sentinel);
    EXPECT_EQ(out.program.size, sizeof(sentinel));
    EXPECT_STREQ(out.vertexShader, "VSTyre");
    EXPECT_EQ(out.instancedVertexShader, nullptr);
    EXPECT_STREQ(out.extraVertexShader, "VSTyreSkinned");
}

TEST(ShaderTables, MaterialsPairWithTheirVertexShaders) {
    struct Row {
        std::string_view material;
        std::string_view vertex, instanced, extra;
    };
    const std::vector<Row> paired = {
        {"Tree", "VSWind", "VSWindInstanced", "-"},
        {"Smoke", "-", "VSSmokeInstanced", "-"},
        {"Grass", "-", "VSGrassInstanced", "-"},
        {"CrossImpostor", "VSImpostor", "VSImpostorInstanced", "-"},
        {"VehicleTyre", "VSTyre", "-", "VSTyreSkinned"},
        {"UnlitColor", "VSStaticProceduralGeometry", "-", "-"},
        {"UnlitTexture", "VSScreenSpace", "-", "-"},
        {"ZoneColor", "VSScreenSpace", "-", "-"},
        {"ThickLines", "VSThickLines", "-", "-"},
        {"Sky", "VSSky", "-", "-"},
        {"StaticSky", "VSSky", "-", "-"},
        {"BindlessVehicleTyre", "VSTyre", "-", "VSTyreBindless"},
        {"TerrainTileNew", "VSTerrainTileNew", "VSTerrainTileNew", "-"},
        {"FallingRain", "VSFallingRain", "-", "-"},
        {"IdealLine", "VSIdealLine", "-", "-"},
    };
    for (uint32_t i = 0; i < materialShaderCount(); ++i) {
        const MaterialShaderEntry& entry = materialShaderEntry(i);
        SCOPED_TRACE(entry.name);
        Row expected{entry.name, "-", "-", "-"};
        for (const Row& row : paired) {
            if (row.material == entry.name) expected = row;
        }
        MaterialShaderPrograms out;
        materialShaderPrograms(i, 0, 2, out);
        EXPECT_EQ(orNone(out.vertexShader), expected.vertex);
        EXPECT_EQ(orNone(out.instancedVertexShader), expected.instanced);
        EXPECT_EQ(orNone(out.extraVertexShader), expected.extra);
        for (const char* name : {out.vertexShader, out.instancedVertexShader, out.extraVertexShader}) {
            if (name) {
                EXPECT_NE(findVertexShader(name), kShaderNotFound) << name;
            }
        }
    }
}

TEST(ShaderTables, StereoProgramOnlyWhenAskedForAndPresent) {
    const uint32_t screenSpace = findVertexShader("VSScreenSpace");
    EXPECT_EQ(vertexShaderProgram(screenSpace, true).data, vertexShaderEntry(screenSpace).program.data);
    const uint32_t sky = findVertexShader("VSSky");
    EXPECT_EQ(vertexShaderProgram(sky, true).data, vertexShaderEntry(sky).stereoProgram.data);
    EXPECT_EQ(vertexShaderProgram(sky, false).data, vertexShaderEntry(sky).program.data);
}

}  // namespace
}  // namespace qv
