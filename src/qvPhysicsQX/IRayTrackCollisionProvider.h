#pragma once
// What lies along a ray in the collision world, and on which surface: the interface under
// which the physics world keeps its track.

#include <glm/glm.hpp>

#include <cstdint>

namespace qv {

class ICollisionObject;
class IRayCaster;
struct SurfaceDef;

// The nearest contact of a track ray cast. When hit is false no other field is written, so
// a caller's earlier values stay.
struct TrackRayHit {
    const SurfaceDef* surface = nullptr;  // surface of the hit collider at the hit position; may be null
    glm::dvec3 position{0.0};             // m, world frame
    glm::dvec3 normal{0.0};               // contact normal at position
    bool hit = false;
    ICollisionObject* collider = nullptr;  // not owned
    int32_t side = -1;                     // the contact's side value: the triangle index on a mesh
};

class IRayTrackCollisionProvider {
public:
    virtual ~IRayTrackCollisionProvider() = default;

    // Casts the back end's own ray of length m from origin along direction.
    virtual bool rayCast(const glm::dvec3& origin, const glm::dvec3& direction, TrackRayHit& out,
                         double length) = 0;
    // Casts the caller's ray (its own length and bits apply); the fourth argument is not used.
    // A null caster finds nothing.
    virtual bool rayCastWith(const glm::dvec3& origin, const glm::dvec3& direction, TrackRayHit& out,
                             int32_t unused, IRayCaster* caster) = 0;
    // A new ray of length m, owned by the caller, who gives it back with its release(); null
    // when there is no collision world to cast in.
    virtual IRayCaster* createRayCaster(double length) = 0;
};

}  // namespace qv
