#pragma once

#include "qvPhysicsCoreODE/IRayCaster.h"

#include <ode/ode.h>

namespace qv {

class IPhysicsCore;

class RayCaster : public IRayCaster {
public:
    // length: m. The ray reports the first contact per geom and skips back faces.
    RayCaster(IPhysicsCore* core, double length);
    ~RayCaster() override;
    RayCaster(const RayCaster&) = delete;
    RayCaster& operator=(const RayCaster&) = delete;

    RayCastResult& cast(RayCastResult& out, const glm::dvec3& origin, const glm::dvec3& direction,
                        int32_t markerCategory, bool twoSided) override;
    void release() override;
    void setCategoryAndCollideBits(uint32_t categoryBits, uint32_t collideBits) override;

    dGeomID getRay() const { return ray; }

private:
    dGeomID ray = nullptr;
    IPhysicsCore* core;  // not owned
};

}  // namespace qv
