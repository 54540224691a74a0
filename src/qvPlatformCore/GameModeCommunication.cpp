#include "qvPlatformCore/GameModeCommunication.h"

#include <gflags/gflags.h>

// A setting rather than a built-in address, so a build never ties players to one server.
DEFINE_string(multiplayer_server_address, "127.0.0.1",
              "IPv4 address of the game server that a multiplayer request connects to");
