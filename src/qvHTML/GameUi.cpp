// The HTML UI host: library and views, render targets, input forwarding and resource loading.
#include <gflags/gflags.h>

// Accepted when set; nothing reads it.
DEFINE_bool(ui_force_resource_preloading, false, "force resource preloading also in dev builds");
