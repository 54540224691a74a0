#pragma once
// A second back end with simpler contact rules: overlaps are decided by the ground bits,
// every kept contact becomes a joint, movable objects are neither woken nor put to rest, and
// only box-on-ground contacts make the next step collide.

#include "qvPhysicsCoreODE/PhysicsCore.h"

namespace qv {

class PhysicsCoreExperimental : public PhysicsCore {
public:
    PhysicsCoreExperimental();

protected:
    void handlePair(dGeomID o1, dGeomID o2, const dContactGeom* contacts, int n) override;
    // No bounce and a much softer constraint than the regular core's added contacts.
    const ContactSurface& addedContactSurface() const override;
};

}  // namespace qv
