#include "qvPhysicsCoreODE/StaticSpaceMembership.h"

#include "qvPhysicsCoreODE/IPhysicsCore.h"

namespace qv {

void StaticSpaceMembership::join(dGeomID member) {
    if (!joined) {
        auto lock = core->collisionLock();
        dSpaceAdd(core->getQuadTreeSpace(spaceIndex), member);
        joined = true;
    }
}

void StaticSpaceMembership::leave(dGeomID member) {
    if (joined) {
        auto lock = core->collisionLock();
        dSpaceRemove(core->getQuadTreeSpace(spaceIndex), member);
        joined = false;
    }
}

}  // namespace qv
