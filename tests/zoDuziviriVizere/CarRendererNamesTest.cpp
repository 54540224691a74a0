#include "zoDuziviriVizere/CarRendererNames.h"
#include "zoDuziviriVizere/IdealLineAssist.h"
#include "zoDuziviriVizere/Nameplate.h"
#include "zoDuziviriVizere/TrafficVehicleRenderer.h"

#include <gtest/gtest.h>

#include <set>

namespace qv {
namespace {

TEST(CarRendererNames, OneTextIsOneHandleAcrossGroupsAndModules) {
    EXPECT_EQ(carnames::Tyre_Velocity, carnames::RimBlur_Velocity);
    EXPECT_EQ(carnames::Tyre_Velocity, carnames::LightBlur_Velocity);
    EXPECT_EQ(carnames::Tyre_Velocity.toString(), "Velocity");
    EXPECT_NE(carnames::Tyre_Velocity, carnames::VelocityGamma);
    EXPECT_EQ(carnames::EmissiveColor, ideallinenames::EmissiveColor);
    EXPECT_EQ(ideallinenames::EmissiveIntensity, nameplatenames::EmissiveIntensity);
    EXPECT_EQ(carnames::Red_Basecolor, trafficcarnames::Red_Basecolor);
}

TEST(CarRendererNames, LedIndexSelectsTheNumberOneHigher) {
    struct Case {
        int index;
        const char* value;  // nullptr: no parameters
        const char* color;
    };
    const Case cases[] = {
        {0, "Led01", "ColorLed01"},
        {9, "Led10", "ColorLed10"},
        {25, "Led26", "ColorLed26"},
        {-1, nullptr, nullptr},
        {26, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const auto params = carnames::ledParams(c.index);
        if (!c.value) {
            EXPECT_FALSE(params.has_value());
            continue;
        }
        ASSERT_TRUE(params.has_value());
        EXPECT_EQ(params->value.toString(), c.value);
        EXPECT_EQ(params->color.toString(), c.color);
    }
}

TEST(CarRendererNames, WheelMaterials) {
    const auto& names = carnames::wheelMaterials;
    EXPECT_EQ(std::set<NameId>(names.begin(), names.end()).size(), 25u);
    EXPECT_EQ(names[0].toString(), "EXT_TYRE_FL");
    EXPECT_EQ(names[5].toString(), "EXT_RIM_FR");
    EXPECT_EQ(names[23].toString(), "EXT_RIM_DECAL_BLUR_RR");
    EXPECT_EQ(names[24].toString(), "EXT_DISC");
    EXPECT_TRUE(carnames::isWheelMaterial(NameId("EXT_RIM_BLUR_STATIC_RL")));
    EXPECT_FALSE(carnames::isWheelMaterial(NameId("EXT_SKIN")));
    EXPECT_FALSE(carnames::isWheelMaterial(NameId("EXT_RIM_")));
    EXPECT_FALSE(carnames::isWheelMaterial(NameId("EXT_RIM_LF"))) << "materials name corners FL, not LF";
}

TEST(CarRendererNames, PaintParametersRunChannelByChannel) {
    const auto& params = carnames::paintParameters;
    EXPECT_EQ(std::set<NameId>(params.begin(), params.end()).size(), 24u);
    EXPECT_EQ(params[0], carnames::Basecolor);
    EXPECT_EQ(params[3].toString(), "Red_Basecolor");
    EXPECT_EQ(params[10].toString(), "Green_Basecolor");
    EXPECT_EQ(params[23].toString(), "Blue_EmissiveColor");
}

}  // namespace
}  // namespace qv
