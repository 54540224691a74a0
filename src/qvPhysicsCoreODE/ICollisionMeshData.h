#pragma once
// Triangle data prepared once and shared by the mesh colliders made from it; it lives as long
// as its last holder, so no geom outlives the triangles it points into.

namespace qv {

class ICollisionMeshData {
public:
    virtual ~ICollisionMeshData() = default;
};

}  // namespace qv
