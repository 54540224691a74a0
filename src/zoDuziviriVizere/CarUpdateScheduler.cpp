// The per-frame budget of graphics updates for the cars that are not in focus.
#include <gflags/gflags.h>

DEFINE_bool(car_update_scheduler, true,
            "Budgeted per-car graphics update scheduling (basics/animations/complete classes)");
DEFINE_int32(car_update_complete_budget, 2, "Non focused cars receiving a complete graphics update per frame");
DEFINE_int32(car_update_animations_budget, 3, "Non focused cars receiving an animations graphics update per frame");
DEFINE_int32(car_update_complete_max_interval, 20, "Maximum frames a car can go without a complete graphics update");
