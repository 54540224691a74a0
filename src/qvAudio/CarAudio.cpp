// The sounds of one car.

#include <gflags/gflags.h>

DEFINE_bool(no_audio_raycast, false, "Disable raycast");
