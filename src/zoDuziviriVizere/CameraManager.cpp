#include "zoDuziviriVizere/CameraManager.h"

namespace qv {

const std::string kCameraSettingsRecordName = "camerasettings";
const std::string kCarCamerasRecordName = "CarCameras";

}  // namespace qv
