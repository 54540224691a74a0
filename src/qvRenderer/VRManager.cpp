// The head-mounted display support.

#include <gflags/gflags.h>

DEFINE_bool(vr, false, "Enables vr mode");
