// The car controls provider that layers the player's input, assists and overrides.
#include <gflags/gflags.h>

DEFINE_bool(use_old_steer_assist, false, "Use deprecated steer assist function");
