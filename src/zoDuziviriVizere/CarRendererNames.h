#pragma once
// The car renderer's names of material parameters, texture slots and skeleton nodes, each
// interned once at start-up. Identifiers spell their text, except the three "Velocity"s.
// Node names end in LF, RF, LR, RR; material names in FL, FR, RL, RR.

#include "qvCommon/NameId.h"

#include <array>
#include <optional>

namespace qv::carnames {

// Driver-model nodes the renderer keeps for the driver.
extern const NameId A_Hips;
extern const NameId A_Head;
extern const NameId HELMET_BASE;
extern const NameId HAIR;
extern const NameId A_Neck;

// Node pairs of which one is shown and the other hidden.
extern const NameId SEATBELT_OFF;
extern const NameId SEATBELT_ON;
extern const NameId SAFETY_NET_OFF;
extern const NameId SAFETY_NET_ON;

// Shown or hidden together.
extern const NameId BODY_HALO;
extern const NameId COCKPIT_HALO;

// Paint of a batch material; the material copy commands copy these from batch to batch.
extern const NameId Basecolor;
extern const NameId OpacityOverride;
extern const NameId EmissiveColor;
extern const NameId Red_Basecolor;
extern const NameId Red_Metalness;
extern const NameId Red_Roughness;
extern const NameId Red_ClearCoat;
extern const NameId Red_ClearCoatRoughness;
extern const NameId Red_NormalScale;
extern const NameId Red_EmissiveColor;
extern const NameId Green_Basecolor;
extern const NameId Green_Metalness;
extern const NameId Green_Roughness;
extern const NameId Green_ClearCoat;
extern const NameId Green_ClearCoatRoughness;
extern const NameId Green_NormalScale;
extern const NameId Green_EmissiveColor;
extern const NameId Blue_Basecolor;
extern const NameId Blue_Metalness;
extern const NameId Blue_Roughness;
extern const NameId Blue_ClearCoat;
extern const NameId Blue_ClearCoatRoughness;
extern const NameId Blue_NormalScale;
extern const NameId Blue_EmissiveColor;
// All of the above, in this order.
extern const std::array<NameId, 24> paintParameters;

extern const NameId Wetness;

// Windshield rain: static and dynamic drops, streaks, refraction, background blur, wipers.
extern const NameId Rain_Intensity;
extern const NameId Code_Rain_StaticDrops;
extern const NameId Code_Rain_StaticDrops_SpeedMult;
extern const NameId Code_Rain_NumWipers;
extern const NameId Code_Rain_BgBlur;
extern const NameId Code_Rain_ShowDynDrops;
extern const NameId Code_Rain_RefractionDynDrops;
extern const NameId Code_Rain_RefractionStreaksDynDrops;
extern const NameId Code_Rain_RSValueFromCurve;
extern const NameId Code_Rain_RSStartPos;
extern const NameId Code_Rain_RSAlphaFade;
extern const NameId Rain_ScaleUv;
extern const NameId Rain_Speed;
extern const NameId Rain_MaxRange;
extern const NameId Rain_RaindropMask;
extern const NameId Rain_RaindropAlpha;
extern const NameId Rain_RaindropNormal;

// Body damage shading: switch, crack, edge and scratch layers, amount and the four directions.
extern const NameId Code_Damage_Enable;
extern const NameId Code_Damage_Cracks;
extern const NameId Code_Damage_CracksBaseColor;
extern const NameId Code_Damage_CracksRoughness;
extern const NameId Code_Damage_CracksNormal;
extern const NameId Code_Damage_CracksClearCoatNormal;
extern const NameId Code_Damage_CracksClearCoatLevel;
extern const NameId Code_Damage_Edges;
extern const NameId Code_Damage_EdgesBaseColor;
extern const NameId Code_Damage_EdgesRoughness;
extern const NameId Code_Damage_EdgesNormal;
extern const NameId Code_Damage_EdgesClearCoatNormal;
extern const NameId Code_Damage_EdgesClearCoatLevel;
extern const NameId Code_Damage_Scratches;
extern const NameId Code_Damage_ScratchesBaseColor;
extern const NameId Code_Damage_ScratchesRoughness;
extern const NameId Code_Damage_ScratchesNormal;
extern const NameId Code_Damage_ScratchesClearCoatNormal;
extern const NameId Code_Damage_ScratchesClearCoatLevel;
extern const NameId Code_Damage_ScratchesAmbientOcclusionMultiplier;
extern const NameId Code_Damage_ScratchesMicroshadowAdd;
extern const NameId Code_Damage_Normal;
extern const NameId Code_Damage_Intensity;
extern const NameId Code_Damage_Front;
extern const NameId Code_Damage_Rear;
extern const NameId Code_Damage_Left;
extern const NameId Code_Damage_Right;
extern const NameId Code_Damage_ClearCoatRoughness;

// Dirt shading: switch and the dust, grime and rubber layers.
extern const NameId Code_Dirt_Enable;
extern const NameId Code_Dirt_Dust;
extern const NameId Code_Dirt_DustBaseColor;
extern const NameId Code_Dirt_DustDarkerBaseColor;
extern const NameId Code_Dirt_DustDarkeningFactor;
extern const NameId Code_Dirt_DustReflectance;
extern const NameId Code_Dirt_DustRoughness;
extern const NameId Code_Dirt_DustNormal;
extern const NameId Code_Dirt_DustAmbientOcclusion;
extern const NameId Code_Dirt_DustClearCoat;
extern const NameId Code_Dirt_DustClearCoatRoughness;
extern const NameId Code_Dirt_DustClearCoatNormal;
extern const NameId Code_Dirt_Grime;
extern const NameId Code_Dirt_GrimeBaseColor;
extern const NameId Code_Dirt_GrimeReflectance;
extern const NameId Code_Dirt_GrimeRoughness;
extern const NameId Code_Dirt_GrimeNormal;
extern const NameId Code_Dirt_GrimeAmbientOcclusion;
extern const NameId Code_Dirt_GrimeClearCoat;
extern const NameId Code_Dirt_GrimeClearCoatRoughness;
extern const NameId Code_Dirt_GrimeClearCoatNormal;
extern const NameId Code_Dirt_Rubber;
extern const NameId Code_Dirt_RubberBaseColor;
extern const NameId Code_Dirt_RubberReflectance;
extern const NameId Code_Dirt_RubberRoughness;
extern const NameId Code_Dirt_RubberNormal;
extern const NameId Code_Dirt_RubberAmbientOcclusion;
extern const NameId Code_Dirt_RubberClearCoat;
extern const NameId Code_Dirt_RubberClearCoatRoughness;
extern const NameId Code_Dirt_RubberClearCoatNormal;

// Damage amount and colour, and the DRS material values.
extern const NameId Code_Damage_Strength;
extern const NameId Code_Damage_Opacity;
extern const NameId Code_Damage_Damage_Color;
extern const NameId Code_Damage_Value;
extern const NameId Code_DRS_SunMult;
extern const NameId Code_DRS_SunPow;
extern const NameId Code_DRS_DirtColor;
extern const NameId Code_DRS_Values1;
extern const NameId Code_DRS_Values2;

// Scuff shading intensities.
extern const NameId Scuff_GlobalIntensity;
extern const NameId Code_Scuff_GlobalIntensity;
extern const NameId Code_Scuff_GlobalRoughnessIntensity;
extern const NameId Code_Scuff_GlobalClearCoatRoughnessIntensity;
extern const NameId Code_Scuff_GlobalReflectanceIntensity;
extern const NameId Code_Scuff_RedRoughnessIntensity;
extern const NameId Code_Scuff_RedClearCoatRoughnessIntensity;
extern const NameId Code_Scuff_GlobalAoRoughnessIntensity;
extern const NameId Code_Scuff_GlobalAoClearCoatRoughnessIntensity;
extern const NameId Code_Scuff_WetnessRoughnessIntensity;
extern const NameId Code_Scuff_WetnessClearCoatRoughnessIntensity;
extern const NameId Code_Scuff_NormalIntensity;

// Tyre material: deformation, bubble effect, rotation speed, angle, ambient occlusion, sheen.
extern const NameId Splatmap_Constant;
extern const NameId LateralDeformation;
extern const NameId Code_LateralDeformation;
extern const NameId VerticalDeformation;
extern const NameId Code_VerticalDeformation;
extern const NameId BubbleEffect;
extern const NameId Code_BubbleEffect;
extern const NameId Tyre_Velocity;
extern const NameId TyreAngle;
extern const NameId GlobalAo_AmbientOcclusion;
extern const NameId Sheen_Maximum;
extern const NameId Sheen_Intensity;

// Fade by distance.
extern const NameId Code_DistanceFade_Enable;
extern const NameId Code_DistanceFade_In;
extern const NameId Code_DistanceFade_Out;

// Rim blur by wheel speed.
extern const NameId RimBlur_Velocity;
extern const NameId VelocityGamma;

// Light material: speed blur, front and rear colour and emission.
extern const NameId LightBlur_Velocity;
extern const NameId BlurBias;
extern const NameId ColorFront;
extern const NameId EmissiveFront;
extern const NameId ColorRear;
extern const NameId EmissiveRear;

// Per-wheel materials: tyre, rim, rim blur, static rim blur, rim decal and rim decal blur of
// FL, FR, RL, RR in that order, then the disc. no_unique_car_batches still copies these.
extern const std::array<NameId, 25> wheelMaterials;
bool isWheelMaterial(NameId material);

// One parameter per car light function.
extern const NameId DaylightIntensity;
extern const NameId LowBeamIntensity;
extern const NameId HighBeamIntensity;
extern const NameId RearLightIntensity;
extern const NameId BrakeLightIntensity;
extern const NameId RainFogLightIntensity;
extern const NameId ReverseLightIntensity;
extern const NameId LFIndicatorIntensity;
extern const NameId RFIndicatorIntensity;
extern const NameId LRIndicatorIntensity;
extern const NameId RRIndicatorIntensity;
extern const NameId LFSpecialLightIntensity;
extern const NameId RFSpecialLightIntensity;
extern const NameId LRSpecialLightIntensity;
extern const NameId RRSpecialLightIntensity;
extern const NameId LFDamage;
extern const NameId RFDamage;
extern const NameId LRDamage;
extern const NameId RRDamage;
extern const NameId DaylightColor;
extern const NameId LowBeamColor;
extern const NameId HighBeamColor;
extern const NameId RearLightColor;
extern const NameId BrakeLightColor;
extern const NameId RainFogLightColor;
extern const NameId ReverseLightColor;
extern const NameId FrontIndicatorColor;
extern const NameId RearIndicatorColor;
extern const NameId LFSpecialLightColor;
extern const NameId RFSpecialLightColor;
extern const NameId LRSpecialLightColor;
extern const NameId RRSpecialLightColor;

// LED value and colour, "Led01".."Led26" and "ColorLed01".."ColorLed26".
extern const std::array<NameId, 26> ledValues;
extern const std::array<NameId, 26> ledColors;
struct LedParams {
    NameId value;
    NameId color;
};
// The parameters of LED index 0 to 25; none for any other index.
std::optional<LedParams> ledParams(int index);

// Base layer of car materials, including the emissive switch and intensity.
extern const NameId Base_HasEmissiveMap;
extern const NameId Base_EmissiveIntensity;
extern const NameId Base_Metalness;
extern const NameId Base_Reflectance;
extern const NameId Base_Roughness;
extern const NameId Base_Basecolor;
extern const NameId Base_UVchannel;
extern const NameId Base_ClearCoat;
extern const NameId Base_ClearCoatRoughness;
extern const NameId Base_MultiplySecondAmbientOcclusion;

// Texture slots; damage shading needs all four damage textures.
extern const NameId Damage_AreaMap;
extern const NameId Damage_AreaFrontMap;
extern const NameId Damage_Map;
extern const NameId Damage_NormalMap;
extern const NameId Dirt_Map;

}  // namespace qv::carnames
