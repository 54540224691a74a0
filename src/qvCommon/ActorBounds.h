#pragma once
// An actor's bounds (a rectangle in its own ground plane, local x and z, and an active
// distance) derived from what its actor kind describes, and the world rectangle the world
// grid files the actor under.

#include "qvCommon/PlanarGeometry.h"

#include "Scene.pb.h"

#include <optional>

namespace qv {

class ResourceManager;

// Empty for kinds that are never filed by rectangle (surfaces, track info, terrain). Reads
// the mesh file of mesh kinds; its failure propagates. Instance rotations and scales
// missing from a short instance set read as 0 and 1.
std::optional<ActorBounds> computeActorBounds(ResourceManager& resources, const ActorData& actor);
// Sets the actor's bounds from its referenced or own ActorData, or clears them.
void refreshActorBounds(ResourceManager& resources, SceneActorData& actor);
// The bounds placed by the actor's position, heading (rotation about Y) and scale and
// widened by its active distance (1e9 with activeEverywhere); empty without bounds.
std::optional<Rect2> actorWorldRect(const SceneActorData& actor, bool activeEverywhere);

}  // namespace qv
