// The physics car.

#include <gflags/gflags.h>

DEFINE_bool(random_starting_fuel, false, "Random starting fuel (low)");
