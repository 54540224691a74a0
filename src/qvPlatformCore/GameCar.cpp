// The game's view of one car: assembly from its final state, state records and status messages.
#include <gflags/gflags.h>

DEFINE_bool(use_microsectors2, true, "Enable alternative microsectors");
