#include "qvCommon/BoundingBox.h"

#include <glm/ext/matrix_transform.hpp>

#include <cmath>
#include <limits>

namespace qv {

BoundingBox::BoundingBox(const Vector3& min, const Vector3& max) { set(min, max); }

BoundingBox BoundingBox::fromCenterExtents(const Vector3& center, const Vector3& halfExtents) {
    return BoundingBox(center - halfExtents, center + halfExtents);
}

void BoundingBox::set(const Vector3& min, const Vector3& max) {
    min_ = min;
    max_ = max;
    center_ = (min_ + max_) * 0.5f;
    radius_ = glm::length(min_ - center_);
}

Vector3 BoundingBox::getCenter() const { return center_; }

Vector3 BoundingBox::getHalfExtents() const { return glm::abs(max_ - center_); }

Vector3 BoundingBox::getCorner(uint32_t index) const {
    switch (index) {
        case 0: return {min_.x, min_.y, min_.z};
        case 1: return {min_.x, max_.y, min_.z};
        case 2: return {min_.x, max_.y, max_.z};
        case 3: return {min_.x, min_.y, max_.z};
        case 4: return {max_.x, min_.y, min_.z};
        case 5: return {max_.x, max_.y, min_.z};
        case 6: return {max_.x, max_.y, max_.z};
        case 7: return {max_.x, min_.y, max_.z};
        default: return Vector3(0.0f);
    }
}

float BoundingBox::getVolume() const { return (max_.x - min_.x) * (max_.y - min_.y) * (max_.z - min_.z); }

bool BoundingBox::containsPoint(const Vector3& p) const {
    return min_.x <= p.x && p.x <= max_.x && min_.y <= p.y && p.y <= max_.y && min_.z <= p.z && p.z <= max_.z;
}

int32_t BoundingBox::classify(const BoundingBox& other) const {
    for (int i = 0; i < 3; ++i) {
        if (other.min_[i] > max_[i] || min_[i] > other.max_[i]) {
            return kDisjoint;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (other.min_[i] < min_[i] || other.max_[i] > max_[i]) {
            return kOverlapping;
        }
    }
    return kContained;
}

BoundingBox BoundingBox::transformed(const Matrix44& m) const {
    Vector3 low(std::numeric_limits<float>::max());
    Vector3 high(-std::numeric_limits<float>::max());
    for (uint32_t i = 0; i < 8; ++i) {
        const Vector4 r = m * Vector4(getCorner(i), 1.0f);
        const Vector3 p = Vector3(r) / r.w;
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return BoundingBox(low, high);
}

BoundingBox BoundingBox::translated(const Vector3& offset) const { return BoundingBox(min_ + offset, max_ + offset); }

Matrix44 BoundingBox::toMatrix() const {
    return glm::scale(glm::translate(Matrix44(1.0f), center_), getHalfExtents());
}

Vector3 closestPoint(const OrientedBox& box, const Vector3& p) {
    const Vector3 offset = p - box.center;
    const Vector3* axes[3] = {&box.axis0, &box.axis1, &box.axis2};
    Vector3 result = box.center;
    for (int k = 0; k < 3; ++k) {
        const float s = glm::clamp(glm::dot(offset, *axes[k]), -box.halfExtents[k], box.halfExtents[k]);
        result += s * *axes[k];
    }
    return result;
}

bool containsPoint(const OrientedBox& box, const Vector3& p) {
    const Vector3 offset = p - box.center;
    return std::abs(glm::dot(offset, box.axis0)) <= box.halfExtents.x &&
           std::abs(glm::dot(offset, box.axis1)) <= box.halfExtents.y &&
           std::abs(glm::dot(offset, box.axis2)) <= box.halfExtents.z;
}

bool intersectsSphere(const OrientedBox& box, const Vector3& center, float radius) {
    const Vector3 offset = center - closestPoint(box, center);
    return radius * radius >= glm::dot(offset, offset);
}

}  // namespace qv
