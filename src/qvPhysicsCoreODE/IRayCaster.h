#pragma once
// A reusable ray of fixed length with its own category and collide bits, so that callers that
// cast often (tyres, track probes) do not share the core's ray.

#include "qvPhysicsCoreODE/RayCastResult.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace qv {

class IRayCaster {
public:
    virtual ~IRayCaster() = default;
    // Casts from origin along direction (any length but zero) through the core's rayCast.
    virtual RayCastResult& cast(RayCastResult& out, const glm::dvec3& origin, const glm::dvec3& direction,
                                int32_t markerCategory, bool twoSided) = 0;
    virtual void release() = 0;
    virtual void setCategoryAndCollideBits(uint32_t categoryBits, uint32_t collideBits) = 0;
};

}  // namespace qv
