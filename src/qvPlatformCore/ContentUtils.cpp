#include "qvPlatformCore/ContentUtils.h"

namespace qv {

const std::string kOpenRoadSceneName = "Eifel";

}  // namespace qv
