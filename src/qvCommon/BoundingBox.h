#pragma once
// Axis-aligned and oriented boxes for the renderer, the cameras and the scene loading.

#include "qvCommon/MathTypes.h"

#include <cstdint>

namespace qv {

// An axis-aligned box that keeps its centre and bounding radius derived from min and max.
class BoundingBox {
public:
    // classify() results.
    static constexpr int32_t kOverlapping = 0;
    static constexpr int32_t kContained = 1;
    static constexpr int32_t kDisjoint = 2;

    BoundingBox() = default;
    BoundingBox(const Vector3& min, const Vector3& max);
    virtual ~BoundingBox() = default;
    BoundingBox(const BoundingBox&) = default;
    BoundingBox& operator=(const BoundingBox&) = default;

    static BoundingBox fromCenterExtents(const Vector3& center, const Vector3& halfExtents);

    const Vector3& getMin() const { return min_; }
    const Vector3& getMax() const { return max_; }
    // Sets min and max and derives centre and radius again.
    void set(const Vector3& min, const Vector3& max);

    Vector3 getCenter() const;
    // Half the diagonal.
    float getRadius() const { return radius_; }
    Vector3 getHalfExtents() const;
    // Corners 0-7: (minX, minY, minZ), (minX, maxY, minZ), (minX, maxY, maxZ), (minX, minY, maxZ),
    // then the same four with maxX; any other index gives (0, 0, 0).
    Vector3 getCorner(uint32_t index) const;
    float getVolume() const;

    // Bounds included.
    bool containsPoint(const Vector3& p) const;
    // kContained when other lies wholly inside (bounds included), kDisjoint when they are apart
    // on some axis (touching is not apart), otherwise kOverlapping.
    int32_t classify(const BoundingBox& other) const;

    // The smallest box around the eight corners transformed by m and divided by their w.
    BoundingBox transformed(const Matrix44& m) const;
    BoundingBox translated(const Vector3& offset) const;
    // Maps the cube [-1, 1]^3 onto the box.
    Matrix44 toMatrix() const;

private:
    Vector3 min_{0.0f};
    Vector3 max_{0.0f};
    Vector3 center_{0.0f};
    float radius_ = 0.0f;
};

// A box with its own unit axes.
struct OrientedBox {
    Vector3 center{0.0f};
    Vector3 halfExtents{0.0f};  // half sizes along axis0, axis1, axis2
    Vector3 axis0{1.0f, 0.0f, 0.0f};
    Vector3 axis1{0.0f, 1.0f, 0.0f};
    Vector3 axis2{0.0f, 0.0f, 1.0f};
};

Vector3 closestPoint(const OrientedBox& box, const Vector3& p);
// Bounds included.
bool containsPoint(const OrientedBox& box, const Vector3& p);
// Touching counts.
bool intersectsSphere(const OrientedBox& box, const Vector3& center, float radius);

}  // namespace qv
