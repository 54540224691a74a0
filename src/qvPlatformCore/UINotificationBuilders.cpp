#include "qvPlatformCore/UINotificationBuilders.h"

namespace qv {

const std::string kPenaltyAddedKey = "{PENALTY_ADDED_KEY}";
const std::string kPenaltyClearedKey = "{PENALTY_CLEARED_KEY}";

}  // namespace qv
