// The server half of the vehicle analysis mode: the flags that choose its cars; the mode
// joins them here.

#include <gflags/gflags.h>

DEFINE_string(analysis_mode_cars, "", "VehicleAnalysisMode only runs this car");
DEFINE_string(analysis_mode_carstage, "", "TestStage of those cars, inactive if analysis_mode_cars is set");
DEFINE_string(analysis_mode_skip_cars, "", "VehicleAnalysisMode will skip those cars");
DEFINE_bool(analysis_mode_only_is_release, true, "VehicleAnalysisMode only runs cars with is_release");
DEFINE_bool(analysis_mode_only_is_ai_drivable, false, "VehicleAnalysisMode only runs cars with ai_drivable");
DEFINE_bool(analysis_mode_only_missing_cars, false, "VehicleAnalysisMode only runs cars where something is missing");
