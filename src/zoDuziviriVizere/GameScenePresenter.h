#pragma once
// Constants of the scene presenter.

#include "qvCommon/NameId.h"

#include <string>

namespace qv {

// Record of the dashboard settings in the user data store.
extern const std::string kDashSettingsRecordName;

namespace zonenames {
// Parameter of the zone-drawing material ("DrawZones"): 1.0 at creation, then the lighting's value each frame.
extern const NameId Intensity;
}  // namespace zonenames

}  // namespace qv
