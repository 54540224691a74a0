#include "qvPhysicsCoreODE/CollisionMeshDataODE.h"

#include "qvCommonMinimal/Exceptions.h"

#include <fmt/format.h>

#include <algorithm>

namespace qv {

void checkCollisionMeshArrays(const char* what, const int32_t* indices, int32_t vertexCount, int32_t indexCount) {
    if (vertexCount < 0 || indexCount <= 0 || indexCount % 3 != 0 || indices == nullptr) {
        throw DataException(
            fmt::format("{} with {} vertices and {} indices is malformed", what, vertexCount, indexCount));
    }
    for (int32_t i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            throw DataException(fmt::format("{} index {} out of range for {} vertices", what, indices[i], vertexCount));
        }
    }
}

CollisionMeshDataODE::CollisionMeshDataODE(const glm::dvec3* vertices, int32_t vertexCount, const int32_t* indices,
                                           int32_t indexCount, const glm::vec3& scale,
                                           const glm::vec4* vertexValues, uint32_t vertexValueCount)
    : vertexValueCount(vertexValueCount), indexCount(indexCount), vertexCount(vertexCount) {
    checkCollisionMeshArrays("Collision mesh", indices, vertexCount, indexCount);
    trimeshData = dGeomTriMeshDataCreate();

    this->indices = std::make_unique<int32_t[]>(static_cast<size_t>(std::max(indexCount, 0)));
    std::copy_n(indices, std::max(indexCount, 0), this->indices.get());

    const glm::dvec3 scaleD(scale);
    this->vertices = std::make_unique<double[]>(static_cast<size_t>(std::max(vertexCount, 0)) * 3);
    for (int32_t i = 0; i < vertexCount; ++i) {
        const glm::dvec3 v = vertices[i] * scaleD;
        this->vertices[3 * i] = v.x;
        this->vertices[3 * i + 1] = v.y;
        this->vertices[3 * i + 2] = v.z;
    }

    if (vertexValueCount > 0) {
        this->vertexValues = std::make_unique<glm::vec4[]>(vertexValueCount);
        std::copy_n(vertexValues, vertexValueCount, this->vertexValues.get());
    }

    dGeomTriMeshDataBuildDouble(trimeshData, this->vertices.get(), 3 * sizeof(double), vertexCount,
                                this->indices.get(), indexCount, 3 * sizeof(int32_t));
    dGeomTriMeshDataPreprocess(trimeshData);
}

CollisionMeshDataODE::~CollisionMeshDataODE() { dGeomTriMeshDataDestroy(trimeshData); }

}  // namespace qv
