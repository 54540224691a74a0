#pragma once
// Many placed copies of one triangle mesh. Copies whose scales round to the same tenths share
// one ODE triangle data (and its collision tree), built with the scale of the first of them.

#include "qvPhysicsCoreODE/BaseInstancedCollisionOjectODE.h"
#include "qvPhysicsCoreODE/CollisionMeshDataODE.h"

#include <array>
#include <memory>
#include <vector>

namespace qv {

class InstancedCollisionMeshODE : public BaseInstancedCollisionOjectODE {
public:
    using ScaleKey = std::array<long, 3>;

    // vertices and indices (three per triangle) are copied; vertexValues may be null when
    // vertexValueCount is 0; scales may be null (all (1, 1, 1)). Arrays with a negative count,
    // no triangles, an index count that is not a multiple of 3 or an index outside the vertices
    // throw DataException before anything is built.
    InstancedCollisionMeshODE(IPhysicsCore* core, const glm::dvec3* vertices, int32_t vertexCount,
                              const int32_t* indices, int32_t indexCount, const glm::vec3* positions,
                              const glm::quat* rotations, const glm::vec3* scales, uint32_t count,
                              uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface,
                              uint32_t spaceIndex, const glm::vec4* vertexValues, uint32_t vertexValueCount,
                              bool enable);
    ~InstancedCollisionMeshODE() override;

    // Each scale component over a tenth, rounded half away from zero in float arithmetic.
    static ScaleKey scaleKey(const glm::vec3& scale);

    // One entry per distinct scale key, in order of first use.
    const std::vector<std::unique_ptr<CollisionMeshDataODE>>& getMeshDatas() const { return meshDatas; }
    // The per-vertex values are kept, although no copy interpolates them.
    uint32_t getVertexValueCount() const { return vertexValueCount; }

private:
    std::vector<std::unique_ptr<CollisionMeshDataODE>> meshDatas;
    std::unique_ptr<glm::vec4[]> vertexValues;
    uint32_t vertexValueCount = 0;
};

}  // namespace qv
