// The texture and mesh streamer.

#include <gflags/gflags.h>

DEFINE_bool(texture_tier0, false, "Force Texture Tier 0");
