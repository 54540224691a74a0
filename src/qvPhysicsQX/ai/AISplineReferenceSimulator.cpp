// Simulated reference laps along the AI spline.

#include <gflags/gflags.h>

DEFINE_bool(ai_spline_ref_sim, true, "Enable ai spline ref simulation that works only on a limited number of slices");
