// The physics core interface: the switch between the two back ends; the factory joins it here.

#include <gflags/gflags.h>

DEFINE_bool(use_experimental_ode, false, "uses PhysicsCoreExperimental instead of PhysicsCore");
