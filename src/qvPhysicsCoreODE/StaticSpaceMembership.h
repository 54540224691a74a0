#pragma once
// Whether one static collider (a geom, or a sub-space holding a set of copies) is in its
// static space of the core. Joining and leaving happen at most once each, however often they
// are asked, and under the collision lock.

#include <ode/ode.h>

#include <cstdint>

namespace qv {

class IPhysicsCore;

class StaticSpaceMembership {
public:
    StaticSpaceMembership(IPhysicsCore* core, uint32_t spaceIndex) : core(core), spaceIndex(spaceIndex) {}

    // Adds member to the core's quadtree space of spaceIndex unless it is in already.
    void join(dGeomID member);
    // Takes member out of that space unless it is out already.
    void leave(dGeomID member);
    bool isJoined() const { return joined; }

private:
    IPhysicsCore* core;  // not owned
    uint32_t spaceIndex = 0;
    bool joined = false;
};

}  // namespace qv
