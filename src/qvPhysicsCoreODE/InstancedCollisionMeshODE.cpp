#include "qvPhysicsCoreODE/InstancedCollisionMeshODE.h"

#include "qvCommonMinimal/Exceptions.h"
#include "qvPhysicsCoreODE/CollisionMeshDataODE.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace qv {

InstancedCollisionMeshODE::InstancedCollisionMeshODE(IPhysicsCore* core, const glm::dvec3* vertices,
                                                     int32_t vertexCount, const int32_t* indices, int32_t indexCount,
                                                     const glm::vec3* positions, const glm::quat* rotations,
                                                     const glm::vec3* scales, uint32_t count, uint32_t categoryBits,
                                                     uint32_t collideBits, const SurfaceDef* surface,
                                                     uint32_t spaceIndex, const glm::vec4* vertexValues,
                                                     uint32_t vertexValueCount, bool enable)
    : BaseInstancedCollisionOjectODE(core, surface, spaceIndex),
      vertexValueCount(vertexValueCount) {
    checkCollisionMeshArrays("Instanced collision mesh", indices, vertexCount, indexCount);

    if (vertexValueCount > 0) {
        this->vertexValues = std::make_unique<glm::vec4[]>(vertexValueCount);
        std::copy_n(vertexValues, vertexValueCount, this->vertexValues.get());
    }

    // Half-sizes of the unscaled vertex box; its offset from the mesh origin is not counted.
    glm::dvec3 halfSizes(0.0);
    if (vertexCount > 0) {
        glm::dvec3 least = vertices[0];
        glm::dvec3 greatest = vertices[0];
        for (int32_t i = 1; i < vertexCount; ++i) {
            least = glm::min(least, vertices[i]);
            greatest = glm::max(greatest, vertices[i]);
        }
        halfSizes = (greatest - least) * 0.5;
    }

    // Builds every distinct scale's data in order of first use, before the copies need it.
    std::map<ScaleKey, size_t> entryOfKey;
    for (uint32_t i = 0; i < count; ++i) {
        const glm::vec3 scale = scales != nullptr ? scales[i] : glm::vec3(1.0f);
        const auto [entry, isNew] = entryOfKey.try_emplace(scaleKey(scale), meshDatas.size());
        if (!isNew) {
            continue;
        }
        meshDatas.push_back(
            std::make_unique<CollisionMeshDataODE>(vertices, vertexCount, indices, indexCount, scale, nullptr, 0));
    }

    buildInstances(
        {positions, rotations, scales, count}, categoryBits, collideBits, enable,
        [&](const glm::vec3& scale) { return glm::length(halfSizes * glm::dvec3(scale)); },
        [&](const glm::vec3& scale) {
            return dCreateTriMesh(nullptr, meshDatas[entryOfKey.at(scaleKey(scale))]->getTrimeshData(), nullptr,
                                  nullptr, nullptr);
        });
}

InstancedCollisionMeshODE::~InstancedCollisionMeshODE() {
    // The copies go with their space before the data they read.
    destroyInstances();
}

InstancedCollisionMeshODE::ScaleKey InstancedCollisionMeshODE::scaleKey(const glm::vec3& scale) {
    return {std::lroundf(scale.x / 0.1f), std::lroundf(scale.y / 0.1f), std::lroundf(scale.z / 0.1f)};
}

}  // namespace qv
