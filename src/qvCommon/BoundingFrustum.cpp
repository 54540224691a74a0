#include "qvCommon/BoundingFrustum.h"

namespace qv {

namespace {

// Row i holds the i-th components of the four stored vectors: the i-th clip coordinate.
Vector4 row(const Matrix44& m, int i) { return {m[0][i], m[1][i], m[2][i], m[3][i]}; }

Vector4 normalizePlane(const Vector4& plane) {
    const float length = glm::length(Vector3(plane));
    if (length > 0.0f) {
        return plane / length;
    }
    return {0.0f, 1.0f, 0.0f, 0.0f};
}

}  // namespace

BoundingFrustum::BoundingFrustum() : matrix_(1.0f), inverse_(1.0f) { planes_.fill(Vector4(0.0f)); }

BoundingFrustum::BoundingFrustum(const Matrix44& m) : BoundingFrustum() { setFromMatrix(m); }

void BoundingFrustum::setFromMatrix(const Matrix44& m) {
    matrix_ = m;
    inverse_ = glm::inverse(m);
    setPlanes(m, m);
}

void BoundingFrustum::setFromMatrices(const Matrix44& m, const Matrix44& side) { setPlanes(m, side); }

void BoundingFrustum::setPlanes(const Matrix44& m, const Matrix44& side) {
    const Vector4 row0 = row(m, 0);
    const Vector4 row1 = row(m, 1);
    const Vector4 row2 = row(m, 2);
    const Vector4 row3 = row(m, 3);
    planes_[0] = -row2;
    planes_[1] = row2 - row3;
    planes_[2] = -(row3 + row0);
    planes_[3] = row(side, 0) - row(side, 3);
    planes_[4] = row1 - row3;
    planes_[5] = -(row3 + row1);
    for (size_t k = 0; k < planes_.size(); ++k) {
        planes_[k] = normalizePlane(planes_[k]);
        a_[k] = planes_[k].x;
        b_[k] = planes_[k].y;
        c_[k] = planes_[k].z;
        d_[k] = planes_[k].w;
    }
    for (size_t k = planes_.size(); k < a_.size(); ++k) {
        a_[k] = b_[k] = c_[k] = d_[k] = 0.0f;
    }
}

namespace {

// Lanes 0-5 are the planes; 6 and 7 are zero planes, which give 0 and so never decide.
constexpr unsigned kAllPlanes = 0xFFu;
constexpr unsigned kWithoutFar = kAllPlanes & ~(1u << BoundingFrustum::kFarPlane);

}  // namespace

BoundingFrustum::Lanes BoundingFrustum::evaluate(const Vector3& p) const {
    Lanes values;
    for (size_t k = 0; k < values.size(); ++k) {
        values[k] = a_[k] * p.x + b_[k] * p.y + c_[k] * p.z + d_[k];
    }
    return values;
}

BoundingFrustum::Lanes BoundingFrustum::evaluateCorners(const BoundingBox& box, bool farthest) const {
    const Vector3& low = box.getMin();
    const Vector3& high = box.getMax();
    Lanes values;
    for (size_t k = 0; k < values.size(); ++k) {
        // Per axis, the corner farthest along the normal (or the nearest one).
        const float x = (a_[k] >= 0.0f) == farthest ? high.x : low.x;
        const float y = (b_[k] >= 0.0f) == farthest ? high.y : low.y;
        const float z = (c_[k] >= 0.0f) == farthest ? high.z : low.z;
        values[k] = a_[k] * x + b_[k] * y + c_[k] * z + d_[k];
    }
    return values;
}

bool BoundingFrustum::containsBox(const BoundingBox& box) const {
    const Lanes values = evaluateCorners(box, true);
    for (size_t k = 0; k < values.size(); ++k) {
        if (!(values[k] <= 0.0f)) {
            return false;
        }
    }
    return true;
}

bool BoundingFrustum::intersectsBox(const BoundingBox& box, bool ignoreFarPlane) const {
    // Culled only when even the corner nearest along the normal is outside some plane.
    const Lanes values = evaluateCorners(box, false);
    const unsigned mask = ignoreFarPlane ? kWithoutFar : kAllPlanes;
    for (size_t k = 0; k < values.size(); ++k) {
        if (((mask >> k) & 1u) != 0 && values[k] > 0.0f) {
            return false;
        }
    }
    return true;
}

bool BoundingFrustum::containsSphere(const Vector3& center, float radius) const {
    const Lanes values = evaluate(center);
    for (size_t k = 0; k < static_cast<size_t>(kPlaneCount); ++k) {
        if (!(values[k] <= -radius)) {
            return false;
        }
    }
    return true;
}

bool BoundingFrustum::intersectsSphere(const Vector4& sphere, bool ignoreFarPlane) const {
    const Lanes values = evaluate(Vector3(sphere));
    const unsigned mask = ignoreFarPlane ? kWithoutFar : kAllPlanes;
    for (size_t k = 0; k < static_cast<size_t>(kPlaneCount); ++k) {
        if (((mask >> k) & 1u) != 0 && values[k] > sphere.w) {
            return false;
        }
    }
    return true;
}

Vector3 homogeneousDivide(const Vector4& v) { return {v.x / v.w, v.y / v.w, v.z / v.w}; }

}  // namespace qv
