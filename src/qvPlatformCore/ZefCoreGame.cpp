// The core game: creates the client and authority halves of a game mode and its replay controller.
#include <gflags/gflags.h>

DEFINE_bool(ai_player_car, false, "Player car spawns with AI controller");
