// The audio manager: banks, buses, listener and the sounds of the game and the menus.

#include <gflags/gflags.h>

DEFINE_bool(no_audio, false, "Disable audio bank loading");
