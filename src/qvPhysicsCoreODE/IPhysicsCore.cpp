// The physics core interface: the switch between the two back ends; the factory joins it here.

#include "qvPhysicsCoreODE/IPhysicsCore.h"

#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/PhysicsCore.h"

#include <gflags/gflags.h>

DEFINE_bool(use_experimental_ode, false, "uses PhysicsCoreExperimental instead of PhysicsCore");

namespace qv {

IPhysicsCore* createPhysicsCore(bool /*moreThanFourProcessors*/, ResourceManager* /*resourceManager*/) {
    if (FLAGS_use_experimental_ode) {
        // The experimental core is not built on this platform yet: keep the world running.
        getCategoryLogger(LogCategory::physics)
            ->warn("use_experimental_ode is set but PhysicsCoreExperimental is not available; using PhysicsCore");
    }
    return new PhysicsCore();
}

}  // namespace qv
