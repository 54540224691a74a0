#pragma once
// Records that carry a tyre's marks to the dynamic track: one wheel's movement, the trail of
// samples along it and the deposits for the patches under them.

#include "qvCommon/MathTypes.h"

#include <cstdint>

namespace qv {

// One wheel in one step, built by the caller.
struct DynamicTrackWheelSample {
    Vector3 contactPoint{0.0f};  // world position of the contact, m
    Vector3 velocity{0.0f};      // velocity at the contact, m/s
    float wheelSpeed = 0.0f;     // 0.3 x this is compared with the contact speed
    float timeStep = 0.0f;       // s
    float ndSlip = 0.0f;         // normalised slip, signed; its magnitude counts
};

// Where a wheel touched last, kept by the caller per wheel.
struct DynamicTrackContactTrace {
    Vector3 point{0.0f};
    bool valid = false;  // false until the wheel's first sample
};

struct DynamicTrackTrailSample {
    float rubber = 0.0f;          // rubber laid
    float wetnessRemoval = 0.0f;  // wetness squeezed off
    float marbles = 0.0f;         // always 0
    Vector3 point{0.0f};
};

// Change to one patch; the values are added to the patch.
struct DynamicTrackDeposit {
    float rubber = 0.0f;
    float wetness = 0.0f;  // negative dries
    float marbles = 0.0f;
    float height = 0.0f;  // y of the sampled point, m
    int32_t tile = -1;
    int32_t patch = -1;
};

}  // namespace qv
