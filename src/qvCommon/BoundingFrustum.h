#pragma once
// The six planes of a view-projection matrix, for visibility culling of boxes and spheres.

#include "qvCommon/BoundingBox.h"
#include "qvCommon/MathTypes.h"

#include <array>

namespace qv {

// Planes (a, b, c, d) have unit normals pointing out of the frustum; a point p is inside
// plane k when a p.x + b p.y + c p.z + d <= 0. Order: 0 near (clip z >= 0), 1 far
// (clip z <= w), 2 left, 3 right, 4 top, 5 bottom.
class BoundingFrustum {
public:
    static constexpr int kPlaneCount = 6;
    static constexpr int kFarPlane = 1;

    // Identity matrices and six zero planes: set from a matrix before testing.
    BoundingFrustum();
    explicit BoundingFrustum(const Matrix44& m);
    virtual ~BoundingFrustum() = default;
    BoundingFrustum(const BoundingFrustum&) = default;
    BoundingFrustum& operator=(const BoundingFrustum&) = default;

    // Stores m and its inverse and builds the planes.
    void setFromMatrix(const Matrix44& m);
    // Planes from m except the right one (3), which comes from side; stores no matrix.
    void setFromMatrices(const Matrix44& m, const Matrix44& side);

    bool containsBox(const BoundingBox& box) const;
    // A box straddling a plane counts as intersecting; ignoreFarPlane skips plane 1.
    bool intersectsBox(const BoundingBox& box, bool ignoreFarPlane) const;
    bool containsSphere(const Vector3& center, float radius) const;
    // sphere holds the centre in x, y, z and the radius in w.
    bool intersectsSphere(const Vector4& sphere, bool ignoreFarPlane) const;

    const Matrix44& getMatrix() const { return matrix_; }
    const Matrix44& getInverse() const { return inverse_; }
    const Vector4& getPlane(int index) const { return planes_[static_cast<size_t>(index)]; }

private:
    using Lanes = std::array<float, 8>;

    void setPlanes(const Matrix44& m, const Matrix44& side);
    // a x + b y + c z + d on every lane.
    Lanes evaluate(const Vector3& p) const;
    Lanes evaluateCorners(const BoundingBox& box, bool farthest) const;

    Matrix44 matrix_;
    Matrix44 inverse_;
    std::array<Vector4, kPlaneCount> planes_;
    // The planes again by component, eight lanes wide so that one pass evaluates all six;
    // the two spare lanes hold zero planes, which never cull.
    std::array<float, 8> a_{};
    std::array<float, 8> b_{};
    std::array<float, 8> c_{};
    std::array<float, 8> d_{};
};

// (v.x / v.w, v.y / v.w, v.z / v.w).
Vector3 homogeneousDivide(const Vector4& v);

}  // namespace qv
