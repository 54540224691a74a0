// The client half of the vehicle analysis mode: its flags; the mode joins them here.

#include <gflags/gflags.h>

// Accepted and listed; nothing waits for the developer UI.
DEFINE_bool(analysis_mode_wait_for_devui, false, "VehicleAnalysisMode will only start when the DEVUI is there");
DEFINE_int32(analysis_mode_parallel_cars, 1, "VehicleAnalysisMode will spawn and keep that many cars in parallel");
