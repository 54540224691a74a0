#include "qvPlatformCore/gamemodes/FreeRoamRemote.h"

#include "qvCommonMinimal/FlagCategory.h"

#include <gflags/gflags.h>

// Accepted and listed; free roam does not read it.
DEFINE_bool(traffic, false, "Enable traffic in Cruise mode");
QV_FLAG_CATEGORY(traffic, "traffic");

namespace qv {

std::mt19937 FreeRoamRemote::random{std::random_device{}()};

}  // namespace qv
