// Which materials count as rim or uber-family shaders, and what that changes for them.
#include "qvRenderer/MaterialShaderFamilies.h"

#include "qvRenderer/shaders/MaterialShaderTable.h"
#include "qvRenderer/shaders/VertexShaderTable.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(MaterialShaderFamilies, MembershipIsByExactName) {
    struct Case {
        const char* shader;
        bool uber;
        bool rim;
    };
    for (const Case& c : {
             Case{"UberVehicleMaterial", true, false},
             Case{"BindlessUberVehicleMaterial", false, false},  // the bindless uber vehicle shader is no member
             Case{"VehicleRim", true, true},
             Case{"BindlessVehicleRim", true, true},
             Case{"VehicleTyre", true, false},
             Case{"BindlessVehicleTyre", false, false},
             Case{"DefaultMaterial", false, false},
             Case{"uberMaterial", false, false},
             Case{"", false, false},
         }) {
        SCOPED_TRACE(c.shader);
        EXPECT_EQ(isUberShader(c.shader), c.uber);
        EXPECT_EQ(isRimShader(c.shader), c.rim);
    }
    EXPECT_EQ(uberShaderNames().size(), 16u);
    EXPECT_EQ(rimShaderNames(), (std::vector<std::string>{"VehicleRim", "BindlessVehicleRim"}));
}

TEST(MaterialShaderFamilies, OnlyTwoUberNamesMissTheShaderTable) {
    std::vector<std::string> missing;
    for (const std::string& name : uberShaderNames()) {
        if (findMaterialShader(name) == kShaderNotFound) missing.push_back(name);
    }
    EXPECT_EQ(missing, (std::vector<std::string>{"BindlessUberMaterial", "BindlessUberVehicleIMaterial"}));
    for (const std::string& name : rimShaderNames()) EXPECT_NE(findMaterialShader(name), kShaderNotFound) << name;
}

TEST(MaterialShaderFamilies, UberMembersReadLayeredParameterNames) {
    struct Case {
        const char* plain;
        bool member;
        MaterialLayer layer;
        const char* expected;
    };
    for (const Case& c : {
             Case{"HasOpacityMap", true, MaterialLayer::Base, "Base_HasOpacityMap"},
             Case{"OpacityMap", true, MaterialLayer::Red, "Red_OpacityMap"},
             Case{"txDiffuse", true, MaterialLayer::Base, "Base_BaseColorMap"},  // renamed within the family
             Case{"txDiffuse", true, MaterialLayer::Blue, "Blue_BaseColorMap"},
             Case{"UVscale", true, MaterialLayer::Green, "Green_UVscale"},
             Case{"WorldAlign", true, MaterialLayer::Red, "Red_Triplanar"},  // renamed within the family
             Case{"UVchannel", true, MaterialLayer::Blue, "Blue_UVchannel"},
             Case{"Roughness", true, MaterialLayer::Red, "Roughness"},  // not one of the six
             Case{"txDiffuse", false, MaterialLayer::Green, "txDiffuse"},
             Case{"WorldAlign", false, MaterialLayer::Base, "WorldAlign"},
         }) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(layeredParameterName(c.plain, c.member, c.layer), c.expected);
    }
}

TEST(MaterialShaderFamilies, OnlyRimShadersReportAVelocityFactor) {
    struct Case {
        const char* shader;
        float velocity;
        float gamma;
        bool inverse;
        float expected;
    };
    for (const Case& c : {
             Case{"VehicleRim", 0.5f, 2.0f, false, 0.25f},
             Case{"VehicleRim", 0.5f, 2.0f, true, 0.75f},
             Case{"BindlessVehicleRim", 3.0f, 1.0f, false, 1.0f},  // limited to 1
             Case{"BindlessVehicleRim", 3.0f, 1.0f, true, 0.0f},   // limited before it is inverted
             Case{"VehicleRim", -2.0f, 1.0f, false, 0.0f},         // limited to 0
             Case{"UberVehicleMaterial", 0.5f, 1.0f, false, 0.0f},
             Case{"UberVehicleMaterial", 0.5f, 1.0f, true, 0.0f},  // no inversion for other shaders
         }) {
        SCOPED_TRACE(testing::Message() << c.shader << " " << c.velocity << "^" << c.gamma << " " << c.inverse);
        EXPECT_FLOAT_EQ(materialVelocityFactor(c.shader, c.velocity, c.gamma, c.inverse), c.expected);
    }
}

TEST(MaterialShaderFamilies, WindVertexShadersAreFoundOnce) {
    const WindVertexShaders& wind = windVertexShaders();
    EXPECT_EQ(wind.wind, 11u);
    EXPECT_EQ(wind.windInstanced, 12u);
    EXPECT_EQ(wind.grassInstanced, 10u);
    EXPECT_EQ(&windVertexShaders(), &wind);
}

}  // namespace
}  // namespace qv
