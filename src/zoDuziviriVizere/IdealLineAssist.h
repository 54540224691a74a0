#pragma once
// Constants of the ideal-line assist, which draws the racing line on the track.

#include "qvCommon/NameId.h"

namespace qv::ideallinenames {

// Parameters of the ideal-line material.
extern const NameId EmissiveColor;
extern const NameId EmissiveIntensity;
extern const NameId ElevationDistance;
extern const NameId FarElevation;

}  // namespace qv::ideallinenames
