// GPU instance visibility and culling.

#include <gflags/gflags.h>

DEFINE_bool(disable_shadow_depth_rendering, false, "Disable shadow depth rendering");
