#include "zoDuziviriVizere/CarRendererNames.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace qv::carnames {
namespace {

// prefix + two-digit number, from 01.
template <size_t N>
std::array<NameId, N> numberedNames(const char* prefix) {
    std::array<NameId, N> names;
    for (size_t i = 0; i < N; ++i) names[i] = NameId::fromString(fmt::format("{}{:02}", prefix, i + 1));
    return names;
}

}  // namespace

// Defined in declaration order: the order of interning is the order of the handles.

const NameId A_Hips = "A_Hips";
const NameId A_Head = "A_Head";
const NameId HELMET_BASE = "HELMET_BASE";
const NameId HAIR = "HAIR";
const NameId A_Neck = "A_Neck";

const NameId SEATBELT_OFF = "SEATBELT_OFF";
const NameId SEATBELT_ON = "SEATBELT_ON";
const NameId SAFETY_NET_OFF = "SAFETY_NET_OFF";
const NameId SAFETY_NET_ON = "SAFETY_NET_ON";

const NameId BODY_HALO = "BODY_HALO";
const NameId COCKPIT_HALO = "COCKPIT_HALO";

const NameId Basecolor = "Basecolor";
const NameId OpacityOverride = "OpacityOverride";
const NameId EmissiveColor = "EmissiveColor";
const NameId Red_Basecolor = "Red_Basecolor";
const NameId Red_Metalness = "Red_Metalness";
const NameId Red_Roughness = "Red_Roughness";
const NameId Red_ClearCoat = "Red_ClearCoat";
const NameId Red_ClearCoatRoughness = "Red_ClearCoatRoughness";
const NameId Red_NormalScale = "Red_NormalScale";
const NameId Red_EmissiveColor = "Red_EmissiveColor";
const NameId Green_Basecolor = "Green_Basecolor";
const NameId Green_Metalness = "Green_Metalness";
const NameId Green_Roughness = "Green_Roughness";
const NameId Green_ClearCoat = "Green_ClearCoat";
const NameId Green_ClearCoatRoughness = "Green_ClearCoatRoughness";
const NameId Green_NormalScale = "Green_NormalScale";
const NameId Green_EmissiveColor = "Green_EmissiveColor";
const NameId Blue_Basecolor = "Blue_Basecolor";
const NameId Blue_Metalness = "Blue_Metalness";
const NameId Blue_Roughness = "Blue_Roughness";
const NameId Blue_ClearCoat = "Blue_ClearCoat";
const NameId Blue_ClearCoatRoughness = "Blue_ClearCoatRoughness";
const NameId Blue_NormalScale = "Blue_NormalScale";
const NameId Blue_EmissiveColor = "Blue_EmissiveColor";
const std::array<NameId, 24> paintParameters{
    Basecolor, OpacityOverride, EmissiveColor,
    Red_Basecolor, Red_Metalness, Red_Roughness, Red_ClearCoat, Red_ClearCoatRoughness, Red_NormalScale, Red_EmissiveColor,
    Green_Basecolor, Green_Metalness, Green_Roughness, Green_ClearCoat, Green_ClearCoatRoughness, Green_NormalScale, Green_EmissiveColor,
    Blue_Basecolor, Blue_Metalness, Blue_Roughness, Blue_ClearCoat, Blue_ClearCoatRoughness, Blue_NormalScale, Blue_EmissiveColor,
};

const NameId Wetness = "Wetness";

const NameId Rain_Intensity = "Rain_Intensity";
const NameId Code_Rain_StaticDrops = "Code_Rain_StaticDrops";
const NameId Code_Rain_StaticDrops_SpeedMult = "Code_Rain_StaticDrops_SpeedMult";
const NameId Code_Rain_NumWipers = "Code_Rain_NumWipers";
const NameId Code_Rain_BgBlur = "Code_Rain_BgBlur";
const NameId Code_Rain_ShowDynDrops = "Code_Rain_ShowDynDrops";
const NameId Code_Rain_RefractionDynDrops = "Code_Rain_RefractionDynDrops";
const NameId Code_Rain_RefractionStreaksDynDrops = "Code_Rain_RefractionStreaksDynDrops";
const NameId Code_Rain_RSValueFromCurve = "Code_Rain_RSValueFromCurve";
const NameId Code_Rain_RSStartPos = "Code_Rain_RSStartPos";
const NameId Code_Rain_RSAlphaFade = "Code_Rain_RSAlphaFade";
const NameId Rain_ScaleUv = "Rain_ScaleUv";
const NameId Rain_Speed = "Rain_Speed";
const NameId Rain_MaxRange = "Rain_MaxRange";
const NameId Rain_RaindropMask = "Rain_RaindropMask";
const NameId Rain_RaindropAlpha = "Rain_RaindropAlpha";
const NameId Rain_RaindropNormal = "Rain_RaindropNormal";

const NameId Code_Damage_Enable = "Code_Damage_Enable";
const NameId Code_Damage_Cracks = "Code_Damage_Cracks";
const NameId Code_Damage_CracksBaseColor = "Code_Damage_CracksBaseColor";
const NameId Code_Damage_CracksRoughness = "Code_Damage_CracksRoughness";
const NameId Code_Damage_CracksNormal = "Code_Damage_CracksNormal";
const NameId Code_Damage_CracksClearCoatNormal = "Code_Damage_CracksClearCoatNormal";
const NameId Code_Damage_CracksClearCoatLevel = "Code_Damage_CracksClearCoatLevel";
const NameId Code_Damage_Edges = "Code_Damage_Edges";
const NameId Code_Damage_EdgesBaseColor = "Code_Damage_EdgesBaseColor";
const NameId Code_Damage_EdgesRoughness = "Code_Damage_EdgesRoughness";
const NameId Code_Damage_EdgesNormal = "Code_Damage_EdgesNormal";
const NameId Code_Damage_EdgesClearCoatNormal = "Code_Damage_EdgesClearCoatNormal";
const NameId Code_Damage_EdgesClearCoatLevel = "Code_Damage_EdgesClearCoatLevel";
const NameId Code_Damage_Scratches = "Code_Damage_Scratches";
const NameId Code_Damage_ScratchesBaseColor = "Code_Damage_ScratchesBaseColor";
const NameId Code_Damage_ScratchesRoughness = "Code_Damage_ScratchesRoughness";
const NameId Code_Damage_ScratchesNormal = "Code_Damage_ScratchesNormal";
const NameId Code_Damage_ScratchesClearCoatNormal = "Code_Damage_ScratchesClearCoatNormal";
const NameId Code_Damage_ScratchesClearCoatLevel = "Code_Damage_ScratchesClearCoatLevel";
const NameId Code_Damage_ScratchesAmbientOcclusionMultiplier = "Code_Damage_ScratchesAmbientOcclusionMultiplier";
const NameId Code_Damage_ScratchesMicroshadowAdd = "Code_Damage_ScratchesMicroshadowAdd";
const NameId Code_Damage_Normal = "Code_Damage_Normal";
const NameId Code_Damage_Intensity = "Code_Damage_Intensity";
const NameId Code_Damage_Front = "Code_Damage_Front";
const NameId Code_Damage_Rear = "Code_Damage_Rear";
const NameId Code_Damage_Left = "Code_Damage_Left";
const NameId Code_Damage_Right = "Code_Damage_Right";
const NameId Code_Damage_ClearCoatRoughness = "Code_Damage_ClearCoatRoughness";

const NameId Code_Dirt_Enable = "Code_Dirt_Enable";
const NameId Code_Dirt_Dust = "Code_Dirt_Dust";
const NameId Code_Dirt_DustBaseColor = "Code_Dirt_DustBaseColor";
const NameId Code_Dirt_DustDarkerBaseColor = "Code_Dirt_DustDarkerBaseColor";
const NameId Code_Dirt_DustDarkeningFactor = "Code_Dirt_DustDarkeningFactor";
const NameId Code_Dirt_DustReflectance = "Code_Dirt_DustReflectance";
const NameId Code_Dirt_DustRoughness = "Code_Dirt_DustRoughness";
const NameId Code_Dirt_DustNormal = "Code_Dirt_DustNormal";
const NameId Code_Dirt_DustAmbientOcclusion = "Code_Dirt_DustAmbientOcclusion";
const NameId Code_Dirt_DustClearCoat = "Code_Dirt_DustClearCoat";
const NameId Code_Dirt_DustClearCoatRoughness = "Code_Dirt_DustClearCoatRoughness";
const NameId Code_Dirt_DustClearCoatNormal = "Code_Dirt_DustClearCoatNormal";
const NameId Code_Dirt_Grime = "Code_Dirt_Grime";
const NameId Code_Dirt_GrimeBaseColor = "Code_Dirt_GrimeBaseColor";
const NameId Code_Dirt_GrimeReflectance = "Code_Dirt_GrimeReflectance";
const NameId Code_Dirt_GrimeRoughness = "Code_Dirt_GrimeRoughness";
const NameId Code_Dirt_GrimeNormal = "Code_Dirt_GrimeNormal";
const NameId Code_Dirt_GrimeAmbientOcclusion = "Code_Dirt_GrimeAmbientOcclusion";
const NameId Code_Dirt_GrimeClearCoat = "Code_Dirt_GrimeClearCoat";
const NameId Code_Dirt_GrimeClearCoatRoughness = "Code_Dirt_GrimeClearCoatRoughness";
const NameId Code_Dirt_GrimeClearCoatNormal = "Code_Dirt_GrimeClearCoatNormal";
const NameId Code_Dirt_Rubber = "Code_Dirt_Rubber";
const NameId Code_Dirt_RubberBaseColor = "Code_Dirt_RubberBaseColor";
const NameId Code_Dirt_RubberReflectance = "Code_Dirt_RubberReflectance";
const NameId Code_Dirt_RubberRoughness = "Code_Dirt_RubberRoughness";
const NameId Code_Dirt_RubberNormal = "Code_Dirt_RubberNormal";
const NameId Code_Dirt_RubberAmbientOcclusion = "Code_Dirt_RubberAmbientOcclusion";
const NameId Code_Dirt_RubberClearCoat = "Code_Dirt_RubberClearCoat";
const NameId Code_Dirt_RubberClearCoatRoughness = "Code_Dirt_RubberClearCoatRoughness";
const NameId Code_Dirt_RubberClearCoatNormal = "Code_Dirt_RubberClearCoatNormal";

const NameId Code_Damage_Strength = "Code_Damage_Strength";
const NameId Code_Damage_Opacity = "Code_Damage_Opacity";
const NameId Code_Damage_Damage_Color = "Code_Damage_Damage_Color";
const NameId Code_Damage_Value = "Code_Damage_Value";
const NameId Code_DRS_SunMult = "Code_DRS_SunMult";
const NameId Code_DRS_SunPow = "Code_DRS_SunPow";
const NameId Code_DRS_DirtColor = "Code_DRS_DirtColor";
const NameId Code_DRS_Values1 = "Code_DRS_Values1";
const NameId Code_DRS_Values2 = "Code_DRS_Values2";

const NameId Scuff_GlobalIntensity = "Scuff_GlobalIntensity";
const NameId Code_Scuff_GlobalIntensity = "Code_Scuff_GlobalIntensity";
const NameId Code_Scuff_GlobalRoughnessIntensity = "Code_Scuff_GlobalRoughnessIntensity";
const NameId Code_Scuff_GlobalClearCoatRoughnessIntensity = "Code_Scuff_GlobalClearCoatRoughnessIntensity";
const NameId Code_Scuff_GlobalReflectanceIntensity = "Code_Scuff_GlobalReflectanceIntensity";
const NameId Code_Scuff_RedRoughnessIntensity = "Code_Scuff_RedRoughnessIntensity";
const NameId Code_Scuff_RedClearCoatRoughnessIntensity = "Code_Scuff_RedClearCoatRoughnessIntensity";
const NameId Code_Scuff_GlobalAoRoughnessIntensity = "Code_Scuff_GlobalAoRoughnessIntensity";
const NameId Code_Scuff_GlobalAoClearCoatRoughnessIntensity = "Code_Scuff_GlobalAoClearCoatRoughnessIntensity";
const NameId Code_Scuff_WetnessRoughnessIntensity = "Code_Scuff_WetnessRoughnessIntensity";
const NameId Code_Scuff_WetnessClearCoatRoughnessIntensity = "Code_Scuff_WetnessClearCoatRoughnessIntensity";
const NameId Code_Scuff_NormalIntensity = "Code_Scuff_NormalIntensity";

const NameId Splatmap_Constant = "Splatmap_Constant";
const NameId LateralDeformation = "LateralDeformation";
const NameId Code_LateralDeformation = "Code_LateralDeformation";
const NameId VerticalDeformation = "VerticalDeformation";
const NameId Code_VerticalDeformation = "Code_VerticalDeformation";
const NameId BubbleEffect = "BubbleEffect";
const NameId Code_BubbleEffect = "Code_BubbleEffect";
const NameId Tyre_Velocity = "Velocity";
const NameId TyreAngle = "TyreAngle";
const NameId GlobalAo_AmbientOcclusion = "GlobalAo_AmbientOcclusion";
const NameId Sheen_Maximum = "Sheen_Maximum";
const NameId Sheen_Intensity = "Sheen_Intensity";

const NameId Code_DistanceFade_Enable = "Code_DistanceFade_Enable";
const NameId Code_DistanceFade_In = "Code_DistanceFade_In";
const NameId Code_DistanceFade_Out = "Code_DistanceFade_Out";

const NameId RimBlur_Velocity = "Velocity";
const NameId VelocityGamma = "VelocityGamma";

const NameId LightBlur_Velocity = "Velocity";
const NameId BlurBias = "BlurBias";
const NameId ColorFront = "ColorFront";
const NameId EmissiveFront = "EmissiveFront";
const NameId ColorRear = "ColorRear";
const NameId EmissiveRear = "EmissiveRear";

const std::array<NameId, 25> wheelMaterials = [] {
    std::array<NameId, 25> names;
    size_t i = 0;
    for (const char* kind : {"EXT_TYRE_", "EXT_RIM_", "EXT_RIM_BLUR_", "EXT_RIM_BLUR_STATIC_", "EXT_RIM_DECAL_",
                             "EXT_RIM_DECAL_BLUR_"})
        for (const char* corner : {"FL", "FR", "RL", "RR"}) names[i++] = NameId::fromString(std::string(kind) + corner);
    names[i] = "EXT_DISC";
    return names;
}();

const NameId DaylightIntensity = "DaylightIntensity";
const NameId LowBeamIntensity = "LowBeamIntensity";
const NameId HighBeamIntensity = "HighBeamIntensity";
const NameId RearLightIntensity = "RearLightIntensity";
const NameId BrakeLightIntensity = "BrakeLightIntensity";
const NameId RainFogLightIntensity = "RainFogLightIntensity";
const NameId ReverseLightIntensity = "ReverseLightIntensity";
const NameId LFIndicatorIntensity = "LFIndicatorIntensity";
const NameId RFIndicatorIntensity = "RFIndicatorIntensity";
const NameId LRIndicatorIntensity = "LRIndicatorIntensity";
const NameId RRIndicatorIntensity = "RRIndicatorIntensity";
const NameId LFSpecialLightIntensity = "LFSpecialLightIntensity";
const NameId RFSpecialLightIntensity = "RFSpecialLightIntensity";
const NameId LRSpecialLightIntensity = "LRSpecialLightIntensity";
const NameId RRSpecialLightIntensity = "RRSpecialLightIntensity";
const NameId LFDamage = "LFDamage";
const NameId RFDamage = "RFDamage";
const NameId LRDamage = "LRDamage";
const NameId RRDamage = "RRDamage";
const NameId DaylightColor = "DaylightColor";
const NameId LowBeamColor = "LowBeamColor";
const NameId HighBeamColor = "HighBeamColor";
const NameId RearLightColor = "RearLightColor";
const NameId BrakeLightColor = "BrakeLightColor";
const NameId RainFogLightColor = "RainFogLightColor";
const NameId ReverseLightColor = "ReverseLightColor";
const NameId FrontIndicatorColor = "FrontIndicatorColor";
const NameId RearIndicatorColor = "RearIndicatorColor";
const NameId LFSpecialLightColor = "LFSpecialLightColor";
const NameId RFSpecialLightColor = "RFSpecialLightColor";
const NameId LRSpecialLightColor = "LRSpecialLightColor";
const NameId RRSpecialLightColor = "RRSpecialLightColor";

const std::array<NameId, 26> ledValues = numberedNames<26>("Led");
const std::array<NameId, 26> ledColors = numberedNames<26>("ColorLed");

const NameId Base_HasEmissiveMap = "Base_HasEmissiveMap";
const NameId Base_EmissiveIntensity = "Base_EmissiveIntensity";
const NameId Base_Metalness = "Base_Metalness";
const NameId Base_Reflectance = "Base_Reflectance";
const NameId Base_Roughness = "Base_Roughness";
const NameId Base_Basecolor = "Base_Basecolor";
const NameId Base_UVchannel = "Base_UVchannel";
const NameId Base_ClearCoat = "Base_ClearCoat";
const NameId Base_ClearCoatRoughness = "Base_ClearCoatRoughness";
const NameId Base_MultiplySecondAmbientOcclusion = "Base_MultiplySecondAmbientOcclusion";

const NameId Damage_AreaMap = "Damage_AreaMap";
const NameId Damage_AreaFrontMap = "Damage_AreaFrontMap";
const NameId Damage_Map = "Damage_Map";
const NameId Damage_NormalMap = "Damage_NormalMap";
const NameId Dirt_Map = "Dirt_Map";

bool isWheelMaterial(NameId material) {
    return std::find(wheelMaterials.begin(), wheelMaterials.end(), material) != wheelMaterials.end();
}

std::optional<LedParams> ledParams(int index) {
    if (index < 0 || index >= static_cast<int>(ledValues.size())) return std::nullopt;
    return LedParams{ledValues[static_cast<size_t>(index)], ledColors[static_cast<size_t>(index)]};
}

}  // namespace qv::carnames
