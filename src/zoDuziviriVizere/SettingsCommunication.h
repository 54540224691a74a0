#pragma once
// Constants of the settings command handler.

#include <string>

namespace qv {

// Record of the replay settings in the user data store.
extern const std::string kReplaySettingsRecordName;

}  // namespace qv
