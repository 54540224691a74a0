// The physics core interface: the switch between the two back ends, the factory and the
// collision lock every core shares.

#include "qvPhysicsCoreODE/IPhysicsCore.h"

#include "qvPhysicsCoreODE/PhysicsCore.h"
#include "qvPhysicsCoreODE/PhysicsCoreExperimental.h"

#include <gflags/gflags.h>

DEFINE_bool(use_experimental_ode, false, "uses PhysicsCoreExperimental instead of PhysicsCore");

namespace qv {

CollisionMutex IPhysicsCore::collisionMutex;

IPhysicsCore* createPhysicsCore(bool /*moreThanFourProcessors*/, ResourceManager* /*resourceManager*/) {
    if (FLAGS_use_experimental_ode) {
        return new PhysicsCoreExperimental();
    }
    return new PhysicsCore();
}

}  // namespace qv
