// The input manager: devices, the active configuration and force feedback.

#include <gflags/gflags.h>

DEFINE_bool(experimental_input, true, "");
