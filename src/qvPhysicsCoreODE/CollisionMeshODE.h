#pragma once
// A placed triangle mesh of the static world. It shares its triangle data with every other
// mesh made from the same data, interpolates per-vertex values at a point of a triangle, and
// stays where it is once the contact handling has marked it hit.

#include "qvPhysicsCoreODE/BaseCollisionOjectODE.h"
#include "qvPhysicsCoreODE/CollisionMeshDataODE.h"

#include <array>
#include <memory>

namespace qv {

class CollisionMeshODE : public BaseCollisionOjectODE {
public:
    // meshData must be back-end mesh data (createCollisionMeshData); anything else throws
    // UnexpectedNullptrException.
    CollisionMeshODE(IPhysicsCore* core, std::shared_ptr<ICollisionMeshData> meshData, uint32_t categoryBits,
                     uint32_t collideBits, const SurfaceDef* surface, uint32_t spaceIndex, bool enable);
    ~CollisionMeshODE() override;

    // Interpolated in the horizontal x-z plane; zero without per-vertex values or for a
    // triangle index the mesh does not have.
    glm::vec4 getVertexValue(int32_t triangleIndex, const glm::vec3& point) override;
    // Ignored once the mesh was hit.
    void setPosition(const glm::dvec3& position) override;
    void setRotation(const glm::quat& rotation) override;
    bool wasHit() override { return hitFlag; }

    // Called by the contact handling; never cleared.
    void markHit() { hitFlag = true; }

    // Local vertices of triangle t in index order.
    std::array<glm::vec3, 3> getTriangleVertices(int32_t triangleIndex) const;
    // Unit (C - B) x (A - B) of triangle t's vertices A, B, C.
    glm::vec3 getTriangleNormal(int32_t triangleIndex) const;

    int32_t getTriangleCount() const { return data->getIndexCount() / 3; }
    const std::shared_ptr<ICollisionMeshData>& getMeshData() const { return meshData; }

private:
    std::shared_ptr<ICollisionMeshData> meshData;
    const CollisionMeshDataODE* data;  // meshData seen as what it is
    bool hitFlag = false;
};

}  // namespace qv
