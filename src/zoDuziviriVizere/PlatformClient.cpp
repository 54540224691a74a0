// The client application: builds window, renderer, core, audio and UI bridge and runs the main loop.
#include "zoDuziviriVizere/PlatformClient.h"

#include <gflags/gflags.h>

DEFINE_string(startup_scene, "", "Startup scene");
DEFINE_bool(quick_gamemode_swap, true, "Enable fast game mode swap when track is unchanged.");

namespace qv {

const std::string kLastSeasonRecordName = "last_season";
const std::string kPaintShopStartupMode = "paintshop";

CommunicationChannelQueue EngineChannel("EngineChannel");
CommunicationChannelQueue GameServerChannel("GameServerChannel");

}  // namespace qv
