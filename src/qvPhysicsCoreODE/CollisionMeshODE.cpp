#include "qvPhysicsCoreODE/CollisionMeshODE.h"

#include "qvCommonMinimal/Exceptions.h"

namespace qv {

namespace {

const CollisionMeshDataODE* asOdeData(const std::shared_ptr<ICollisionMeshData>& meshData) {
    const auto* data = dynamic_cast<const CollisionMeshDataODE*>(meshData.get());
    if (data == nullptr) {
        throw UnexpectedNullptrException("CollisionMeshODE needs mesh data made by the physics core");
    }
    return data;
}

}  // namespace

CollisionMeshODE::CollisionMeshODE(IPhysicsCore* core, std::shared_ptr<ICollisionMeshData> meshData,
                                   uint32_t categoryBits, uint32_t collideBits, const SurfaceDef* surface,
                                   uint32_t spaceIndex, bool enable)
    : BaseCollisionOjectODE(core, surface, spaceIndex), meshData(std::move(meshData)), data(asOdeData(this->meshData)) {
    finishConstruction(dCreateTriMesh(nullptr, data->getTrimeshData(), nullptr, nullptr, nullptr), categoryBits,
                       collideBits, enable);
}

CollisionMeshODE::~CollisionMeshODE() {
    disable();
    destroyGeom();
    // meshData goes with the last mesh that holds it, after its geom.
}

glm::vec4 CollisionMeshODE::getVertexValue(int32_t triangleIndex, const glm::vec3& point) {
    const glm::vec4* values = data->getVertexValues();
    if (values == nullptr || triangleIndex < 0 || triangleIndex >= getTriangleCount()) {
        return glm::vec4(0.0f);
    }
    const int32_t* indices = data->getIndices();
    const int32_t i0 = indices[3 * triangleIndex];
    const int32_t i1 = indices[3 * triangleIndex + 1];
    const int32_t i2 = indices[3 * triangleIndex + 2];
    const auto count = static_cast<int64_t>(data->getVertexValueCount());
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= count || i1 >= count || i2 >= count) {
        return glm::vec4(0.0f);  // fewer values than vertices
    }
    const auto [a, b, c] = getTriangleVertices(triangleIndex);

    const float d = (a.z - c.z) * (c.x - b.x) + (b.z - c.z) * (a.x - c.x);
    float alpha = 0.0f;
    float beta = 0.0f;
    if (d != 0.0f) {  // NaN counts as not 0
        alpha = ((point.z - c.z) * (c.x - b.x) + (b.z - c.z) * (point.x - c.x)) / d;
        beta = ((c.z - a.z) * (point.x - c.x) + (point.z - c.z) * (a.x - c.x)) / d;
    }
    return values[i0] * alpha + values[i1] * beta + values[i2] * (1.0f - alpha - beta);
}

void CollisionMeshODE::setPosition(const glm::dvec3& position) {
    if (!hitFlag) {
        BaseCollisionOjectODE::setPosition(position);
    }
}

void CollisionMeshODE::setRotation(const glm::quat& rotation) {
    if (!hitFlag) {
        BaseCollisionOjectODE::setRotation(rotation);
    }
}

std::array<glm::vec3, 3> CollisionMeshODE::getTriangleVertices(int32_t triangleIndex) const {
    const int32_t* indices = data->getIndices();
    const double* vertices = data->getVertices();
    std::array<glm::vec3, 3> corners{};
    for (int k = 0; k < 3; ++k) {
        const int32_t v = indices[3 * triangleIndex + k];
        corners[k] = glm::vec3(static_cast<float>(vertices[3 * v]), static_cast<float>(vertices[3 * v + 1]),
                               static_cast<float>(vertices[3 * v + 2]));
    }
    return corners;
}

glm::vec3 CollisionMeshODE::getTriangleNormal(int32_t triangleIndex) const {
    const auto [a, b, c] = getTriangleVertices(triangleIndex);
    return glm::normalize(glm::cross(c - b, a - b));
}

}  // namespace qv
