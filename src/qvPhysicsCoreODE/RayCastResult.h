#pragma once
// What a ray cast against the static world found: the nearest hit, or the empty result.

#include <glm/glm.hpp>

#include <cstdint>

namespace qv {

class ICollisionObject;

struct RayCastResult {
    glm::dvec3 position{0.0};  // m, world frame
    glm::dvec3 normal{0.0};    // as the collision library reports it
    ICollisionObject* object = nullptr;  // not owned
    bool hit = false;                    // anything but a marker geom was hit
    int32_t triangleIndex = -1;          // side index of the hit geom (a mesh's triangle)
    bool markerHit = false;              // the ray met a geom of the marker category
    double distance = -1.0;              // m from the origin along the ray, single precision widened
};

}  // namespace qv
