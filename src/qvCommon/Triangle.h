#pragma once
// A triangle with its supporting plane, in single precision.

#include "qvCommon/MathTypes.h"

namespace qv {

class qvTriangle {
public:
    qvTriangle() = default;
    // The corners are expected to be distinct; coincident corners give a non-finite plane.
    qvTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2);
    virtual ~qvTriangle() = default;
    qvTriangle(const qvTriangle&) = default;
    qvTriangle& operator=(const qvTriangle&) = default;

    float getArea() const;
    // Whether the line through origin along direction passes through the triangle, and where.
    // The whole line counts, behind origin too; a line in the triangle's plane misses.
    bool intersectLine(const Vector3& origin, const Vector3& direction, Vector3& hit) const;

    Vector3 p0{0.0f};
    Vector3 p1{0.0f};
    Vector3 p2{0.0f};
    // Unit normal along (p1 - p0) x (p2 - p0), and the offset with normal . p + d = 0 on the plane.
    Vector3 normal{0.0f};
    float d = 0.0f;
};

}  // namespace qv
