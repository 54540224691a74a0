#pragma once
// Constants of the client application.

#include "qvCommon/CommunicationChannelQueue.h"

#include <string>

namespace qv {

// Record of the running season in the user data store, saved whenever the core reports a
// created scene and loaded at start-up with startup_last_season.
extern const std::string kLastSeasonRecordName;

// The startup_gamemode value that takes the paint-shop start-up path.
extern const std::string kPaintShopStartupMode;

// The client's command channel, drained once per frame by the main loop.
extern CommunicationChannelQueue EngineChannel;
// Events of the game-server connection, drained once per frame.
extern CommunicationChannelQueue GameServerChannel;

}  // namespace qv
