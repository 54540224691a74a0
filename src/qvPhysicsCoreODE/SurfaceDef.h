#pragma once
// The surface record every collider carries and hands to tyres and track ray casts.

#include <cstdint>

namespace qv {

struct SurfaceDef {
    int32_t surfaceType = 0;  // SurfaceDefinitionData_SurfaceType: Asphalt 0 .. Flat_Kerb 5
    float gripMod = 1.0f;     // grip multiplier
    int32_t sectorID = 0;     // walls carry 10000 more
    float dirtAdditiveK = 0.0f;
    int32_t category = 0;  // collider category bit: 0 none, 1 surface, 2 wall, 16 object, 32 marbles
    bool isValidTrack = true;
    float sinHeight = 0.0f;
    float sinLength = 0.0f;
    float damping = 0.0f;
    float granularity = 0.0f;
    float vibrationGain = 0.0f;
    float vibrationLength = 1.5f;
    float wearMult = 1.0f;
    float frictionRain = -1.0f;
    float frictionRainGamma = 1.0f;
};

}  // namespace qv
