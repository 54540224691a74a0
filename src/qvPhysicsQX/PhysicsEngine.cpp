// The physics world: cars, their controllers and the track, stepped in fixed steps.

#include <gflags/gflags.h>

DEFINE_bool(override_car_stance, false, "Override AI CarStances to RaceFullSend");
DEFINE_bool(cars_hot_reload, false, "Enable car reload");
