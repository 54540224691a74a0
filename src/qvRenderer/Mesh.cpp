// Meshes: parts, vertex and index streams, levels of detail and skeletons.

#include <gflags/gflags.h>

DEFINE_bool(force_lowest_lod, false, "Forces the lowest lod");
DEFINE_bool(enable_skeleton_validation, false, "Log all the bones with a scale different than one");
