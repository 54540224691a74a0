#pragma once
// Constants of the camera manager.

#include <string>

namespace qv {

// Records in the user data store: the manager's own settings and the per-car camera settings.
extern const std::string kCameraSettingsRecordName;
extern const std::string kCarCamerasRecordName;

}  // namespace qv
