#include "qvCommon/Triangle.h"

namespace qv {

qvTriangle::qvTriangle(const Vector3& p0In, const Vector3& p1In, const Vector3& p2In)
    : p0(p0In), p1(p1In), p2(p2In) {
    const Vector3 e1 = (p0 - p1) / glm::length(p0 - p1);
    const Vector3 e2 = (p0 - p2) / glm::length(p0 - p2);
    const Vector3 n = glm::cross(e1, e2);
    normal = n / glm::length(n);
    d = -glm::dot(normal, p0);
}

float qvTriangle::getArea() const { return 0.5f * glm::length(glm::cross(p2 - p0, p2 - p1)); }

// Moeller-Trumbore: u and v are the barycentric weights of p1 and p2.
bool qvTriangle::intersectLine(const Vector3& origin, const Vector3& direction, Vector3& hit) const {
    const Vector3 edge1 = p1 - p0;
    const Vector3 edge2 = p2 - p0;
    const Vector3 p = glm::cross(direction, edge2);
    const float det = glm::dot(edge1, p);
    if (det == 0.0f) {
        return false;
    }
    const Vector3 t = origin - p0;
    const float u = glm::dot(t, p) / det;
    if (u < 0.0f) {
        return false;
    }
    const float v = glm::dot(direction, glm::cross(t, edge1)) / det;
    if (v < 0.0f || u + v > 1.0f) {
        return false;
    }
    hit = (1.0f - u - v) * p0 + u * p1 + v * p2;
    return true;
}

}  // namespace qv
