// Global illumination: irradiance volumes and probe baking.

#include <gflags/gflags.h>

DEFINE_int32(gibake_probes_per_frame, 16, "Numbers of probes to render per each frame");
