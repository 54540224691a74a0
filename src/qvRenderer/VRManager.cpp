#include <gflags/gflags.h>

DEFINE_bool(vr, false, "Enables vr mode");
