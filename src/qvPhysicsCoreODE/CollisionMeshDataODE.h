#pragma once
// Scaled vertices, indices, optional per-vertex values and the ODE triangle data built on
// them. ODE reads the vertex and index arrays in place, so they never change after
// construction and the object is neither copied nor moved.

#include "qvPhysicsCoreODE/ICollisionMeshData.h"

#include <ode/ode.h>

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

namespace qv {

// Mesh arrays come from content files: ODE reads past them on a bad index and aborts the
// process on a mesh without triangles. Throws DataException naming `what` for either.
void checkCollisionMeshArrays(const char* what, const int32_t* indices, int32_t vertexCount, int32_t indexCount);

class CollisionMeshDataODE : public ICollisionMeshData {
public:
    // Touches no world or space: any thread that has initialised ODE may build one.
    // Malformed arrays are refused with DataException.
    CollisionMeshDataODE(const glm::dvec3* vertices, int32_t vertexCount, const int32_t* indices, int32_t indexCount,
                         const glm::vec3& scale, const glm::vec4* vertexValues, uint32_t vertexValueCount);
    ~CollisionMeshDataODE() override;
    CollisionMeshDataODE(const CollisionMeshDataODE&) = delete;
    CollisionMeshDataODE& operator=(const CollisionMeshDataODE&) = delete;

    dTriMeshDataID getTrimeshData() const { return trimeshData; }
    // x, y, z per vertex, already scaled.
    const double* getVertices() const { return vertices.get(); }
    const int32_t* getIndices() const { return indices.get(); }
    // Null when no values were given.
    const glm::vec4* getVertexValues() const { return vertexValues.get(); }
    uint32_t getVertexValueCount() const { return vertexValueCount; }
    int32_t getIndexCount() const { return indexCount; }
    int32_t getVertexCount() const { return vertexCount; }

private:
    dTriMeshDataID trimeshData = nullptr;
    std::unique_ptr<double[]> vertices;
    std::unique_ptr<glm::vec4[]> vertexValues;
    std::unique_ptr<int32_t[]> indices;
    uint32_t vertexValueCount = 0;
    int32_t indexCount = 0;
    int32_t vertexCount = 0;
};

}  // namespace qv
