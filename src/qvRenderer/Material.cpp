// Materials: parameter values, texture bindings and shader variants.

#include <gflags/gflags.h>

DEFINE_bool(no_material, false, "Disable material loading");
