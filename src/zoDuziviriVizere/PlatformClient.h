#pragma once
// Constants of the client application.

#include <string>

namespace qv {

// Record of the running season in the user data store, saved whenever the core reports a
// created scene and loaded at start-up with startup_last_season.
extern const std::string kLastSeasonRecordName;

// The startup_gamemode value that takes the paint-shop start-up path.
extern const std::string kPaintShopStartupMode;

}  // namespace qv
