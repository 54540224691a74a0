#pragma once
// Constants of the traffic vehicle renderer, which draws the scene's road vehicles.

#include "qvCommon/NameId.h"

#include <cstdint>
#include <map>
#include <vector>

namespace qv {

namespace trafficcarnames {
// Parameters of a traffic car's skin material "EXT_SKIN".
extern const NameId FrontLights;   // 1.0 while the front lights are on
extern const NameId BackLights;    // tail-light level
extern const NameId Indicator;     // 0.25 or 0.75 by side while blinking, else 0
extern const NameId Red_Basecolor; // body colour
}  // namespace trafficcarnames

// Skeleton nodes per section, walked in key order: 0 body, then the wheels LF, RF, LR, RR.
extern const std::map<int32_t, std::vector<NameId>> trafficVehicleNodeNameTable;

}  // namespace qv
