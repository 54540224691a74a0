// The game-side hub of the client: world, client game mode, physics, recorder and replay control.
#include "qvPlatformCore/PlatformCore.h"

#include <gflags/gflags.h>

DEFINE_string(steam_id, "", "steam id");
DEFINE_bool(ghostcar_enabled, false, "enable ghost car");

namespace qv {

CommunicationChannelQueue GameChannel("GameChannel");
ThreadsafeCommunicationChannel GamePhysicsChannel("GamePhysicsChannel");
LambdaCommunicationChannelInput ServerToGameMode("ServerToGameMode");

}  // namespace qv
