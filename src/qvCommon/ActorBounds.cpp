#include "qvCommon/ActorBounds.h"

#include "qvCommon/MathTypes.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/SceneTransforms.h"
#include "qvCommon/WorldGrid.h"

#include "Mesh.pb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace qv {

namespace {

struct MeshBox {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    float activeDistance = WorldGrid::defaultActiveDistance();
};

MeshBox readMeshBox(ResourceManager& resources, const std::string& meshPath) {
    MeshBox box;
    if (meshPath.empty()) return box;
    const std::shared_ptr<MeshData> mesh = resources.loadMessage<MeshData>(std::filesystem::path(meshPath));
    box.min = toVector3(mesh->boundsmin());
    box.max = toVector3(mesh->boundsmax());
    if (mesh->lodout() != 0.0f) box.activeDistance = mesh->lodout();
    return box;
}

ActorBounds makeBounds(const Rect2& r, float activeDistance) {
    ActorBounds bounds;
    *bounds.mutable_bounds_min() = toVector2Data(r.min);
    *bounds.mutable_bounds_max() = toVector2Data(r.max);
    bounds.set_active_distance(activeDistance);
    return bounds;
}

constexpr Rect2 kZeroRect{{0.0f, 0.0f}, {0.0f, 0.0f}};

// Value i of a flat list, or the fallback past its end.
float valueOr(const google::protobuf::RepeatedField<float>& values, int i, float fallback) {
    return i < values.size() ? values.Get(i) : fallback;
}

Vector3 tripleOr(const google::protobuf::RepeatedField<float>& values, int instance, float fallback) {
    return {valueOr(values, 3 * instance, fallback), valueOr(values, 3 * instance + 1, fallback),
            valueOr(values, 3 * instance + 2, fallback)};
}

Rect2 instancedMeshRect(const InstanceSetData& instances, const MeshBox& box) {
    const int n = instances.positions_size();
    if (n < 1) return kZeroRect;
    Rect2 r = kEmptyRect2;
    for (int i = 0; i < n / 3; ++i) {
        const Matrix44 m = fromTransform(tripleOr(instances.positions(), i, 0.0f),
                                         tripleOr(instances.rotations(), i, 0.0f),
                                         tripleOr(instances.scales(), i, 1.0f));
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                            (corner & 4) ? box.max.z : box.min.z);
            extendRectXZ(r, transformHomogeneous(p, m));
        }
    }
    return r;
}

Rect2 instancedLightRect(const InstanceSetData& instances, float radius) {
    const int n = instances.positions_size();
    if (n < 1) return kZeroRect;
    Rect2 r = kEmptyRect2;
    for (int i = 0; i < n / 3; ++i) {
        const Vector3 p = tripleOr(instances.positions(), i, 0.0f);
        extendRect(r, {p.x - radius, p.z - radius});
        extendRect(r, {p.x + radius, p.z + radius});
    }
    return r;
}

Rect2 splineRect(const SplineData& spline) {
    if (spline.nodes_size() == 0) return kZeroRect;
    Rect2 r = kEmptyRect2;
    for (const SplineData::Node& node : spline.nodes()) {
        const Matrix44 m = toMatrix44(node.transform());
        extendRectXZ(r, getTranslation(m));
        extendRectXZ(r, transformPoint(toVector3(node.previous_anchor()), m));
        extendRectXZ(r, transformPoint(toVector3(node.next_anchor()), m));
    }
    return r;
}

Rect2 pointsRect(const google::protobuf::RepeatedPtrField<TransformData>& points, Rect2 r) {
    for (const TransformData& point : points) extendRectXZ(r, getTranslation(toMatrix44(point)));
    return r;
}

}  // namespace

std::optional<ActorBounds> computeActorBounds(ResourceManager& resources, const ActorData& actor) {
    const float defaultDistance = WorldGrid::defaultActiveDistance();
    switch (actor.actorType_case()) {
        case ActorData::kStaticMesh: {
            const MeshBox box = readMeshBox(resources, actor.static_mesh().mesh_path());
            return makeBounds({{box.min.x, box.min.z}, {box.max.x, box.max.z}}, box.activeDistance);
        }
        case ActorData::kInstancedStaticMesh: {
            const InstancedStaticMeshData& data = actor.instanced_static_mesh();
            const MeshBox box = readMeshBox(resources, data.mesh_path());
            return makeBounds(instancedMeshRect(data.instance_set(), box), box.activeDistance);
        }
        case ActorData::kInstancedLight: {
            const InstancedLightData& data = actor.instanced_light();
            const float radius = data.light().radius();
            return makeBounds(instancedLightRect(data.instance_set(), radius), radius + data.max_distance());
        }
        case ActorData::kSpline:
            return makeBounds(splineRect(actor.spline().data()), defaultDistance);
        case ActorData::kZones: {
            Rect2 r = kZeroRect;
            if (actor.zones().data().geometrics_size() > 0) {
                r = kEmptyRect2;
                for (const ZoneGeometricData& shape : actor.zones().data().geometrics()) r = pointsRect(shape.points(), r);
            }
            return makeBounds(r, defaultDistance);
        }
        case ActorData::kZoneSound: {
            const ZoneSoundData& sound = actor.zone_sound();
            Rect2 r = kZeroRect;
            if (sound.areatype() == ZoneSoundAreaType_Polygon) {
                if (sound.zone().points_size() > 0) r = pointsRect(sound.zone().points(), kEmptyRect2);
            } else if (sound.areatype() == ZoneSoundAreaType_Sphere) {
                extendRect(r, {-sound.radius(), -sound.radius()});
                extendRect(r, {sound.radius(), sound.radius()});
            }
            return makeBounds(r, defaultDistance);
        }
        case ActorData::kSplineFollower: {
            const float e = actor.spline_follower().activation_extent();
            if (!(e > 0.0f)) return std::nullopt;
            return makeBounds({{-e, -e}, {e, e}}, defaultDistance);
        }
        case ActorData::kSurfaces:
        case ActorData::kTrackInfo:
        case ActorData::kTerrainnew:
            return std::nullopt;
        default: {
            ActorBounds bounds;
            bounds.set_active_distance(defaultDistance);
            return bounds;
        }
    }
}

void refreshActorBounds(ResourceManager& resources, SceneActorData& actor) {
    std::optional<ActorBounds> bounds;
    if (!actor.ref_actor().empty()) {
        const std::shared_ptr<ActorData> data =
            resources.loadMessage<ActorData>(std::filesystem::path(actor.ref_actor()));
        bounds = computeActorBounds(resources, *data);
    } else {
        bounds = computeActorBounds(resources, actor.actor());
    }
    if (bounds) *actor.mutable_bounds() = *bounds;
    else actor.clear_bounds();
}

std::optional<Rect2> actorWorldRect(const SceneActorData& actor, bool activeEverywhere) {
    if (!actor.has_bounds()) return std::nullopt;
    const Vector3 p = toVector3(actor.transform().position());
    const Vector3 r = toVector3(actor.transform().rotation());
    const Vector3 s = toVector3(actor.transform().scale());
    const float theta = r.y * kDegreesToRadians;
    const float c = std::cos(theta);
    const float sn = std::sin(theta);
    const Vector2 lo = toVector2(actor.bounds().bounds_min());
    const Vector2 hi = toVector2(actor.bounds().bounds_max());
    const std::array<Vector2, 4> corners{Vector2{lo.x, lo.y}, Vector2{hi.x, lo.y}, Vector2{hi.x, hi.y},
                                         Vector2{lo.x, hi.y}};
    float margin = 1.0e9f;
    if (!activeEverywhere) {
        margin = actor.active_distance_override() != 0.0f ? actor.active_distance_override()
                                                          : actor.bounds().active_distance();
    }
    Rect2 world = kEmptyRect2;
    // The heading turns the ground plane as the actor's own matrix does (a positive angle
    // about +Y takes local +x towards world -z), so the rectangle covers where the actor's
    // bounds really are.
    for (const Vector2& local : corners) {
        const float x = p.x + c * s.x * local.x + sn * s.z * local.y;
        const float z = p.z - sn * s.x * local.x + c * s.z * local.y;
        extendRect(world, {x - margin, z - margin});
        extendRect(world, {x + margin, z + margin});
    }
    return world;
}

}  // namespace qv
