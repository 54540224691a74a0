#pragma once
// Flat geometry on the ground plane, in single precision: rectangles, segments, polylines
// and polygons. The XZ variants of the 3-D functions use x and z and ignore y (+Y is up).
// A polygon is an ordered sequence of points, closed implicitly (the last joins the first).

#include "qvCommon/MathTypes.h"

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace qv {

// Axis-aligned rectangle; min > max on an axis means it holds nothing on that axis.
struct Rect2 {
    Vector2 min{0.0f};
    Vector2 max{0.0f};
};

// The start for accumulating points: extending it by one point gives that point.
inline constexpr float kLargestFloat = std::numeric_limits<float>::max();
inline constexpr Rect2 kEmptyRect2{{kLargestFloat, kLargestFloat}, {-kLargestFloat, -kLargestFloat}};

// Rectangles
Rect2 boundsOf(std::span<const Vector2> points);
void extendRect(Rect2& r, Vector2 p);
void extendRectXZ(Rect2& r, const Vector3& p);
void extendRectByRect(Rect2& r, const Rect2& other);
// May come out inverted, meaning no overlap.
Rect2 rectIntersection(const Rect2& a, const Rect2& b);
Rect2 rectUnion(const Rect2& a, const Rect2& b);
// Closed on every side; a NaN coordinate is never contained.
bool rectContains(const Rect2& r, Vector2 p);
bool rectContainsXZ(const Rect2& r, const Vector3& p);
// (min.x, min.y), (max.x, min.y), (max.x, max.y), (min.x, max.y)
std::array<Vector2, 4> rectCorners(const Rect2& r);
// Whether the segment a-b, seen from above, crosses any side of r.
bool rectIntersectsSegmentXZ(const Rect2& r, const Vector3& a, const Vector3& b);

// Segments run from start to start + d; lines pass through start along d.
Vector2 closestPointOnSegment2D(Vector2 p, Vector2 start, Vector2 d);
Vector3 closestPointOnSegment3D(const Vector3& p, const Vector3& start, const Vector3& d);
float squaredDistanceToSegment2D(Vector2 p, Vector2 start, Vector2 d);
float squaredDistanceToSegment3D(const Vector3& p, const Vector3& start, const Vector3& d);
float squaredDistanceToLine2D(Vector2 p, Vector2 start, Vector2 d);
float squaredDistanceToLine3D(const Vector3& p, const Vector3& start, const Vector3& d);
Vector2 projectOnLine2D(Vector2 p, Vector2 start, Vector2 d);
Vector3 projectOnLine3D(const Vector3& p, const Vector3& start, const Vector3& d);

// Positive when c lies to the left of a -> b (y pointing up).
float orientation2D(Vector2 a, Vector2 b, Vector2 c);
float orientationXZ(const Vector3& a, const Vector3& b, const Vector3& c);
// Segment a-b against segment c-d: a proper crossing, or an end point lying on the other.
bool segmentsCross2D(Vector2 a, Vector2 b, Vector2 c, Vector2 d);
bool segmentsCrossXZ(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);

// Polylines and polygons. The closest point of an empty polygon is the zero vector; its
// squared distance is the largest float.
Vector2 closestPointOnPolygon2D(Vector2 p, std::span<const Vector2> polygon);
Vector3 closestPointOnPolygon3D(const Vector3& p, std::span<const Vector3> polygon);
float squaredDistanceToPolygon2D(Vector2 p, std::span<const Vector2> polygon);
float squaredDistanceToPolygon3D(const Vector3& p, std::span<const Vector3> polygon);
// Crossing-number test; an empty polygon holds nothing.
bool pointInPolygon2D(Vector2 p, std::span<const Vector2> polygon);
bool pointInPolygonXZ(const Vector3& p, std::span<const Vector3> polygon);
// 0 for a polygon of fewer than 3 points.
int32_t countEdgeCrossings2D(Vector2 a, Vector2 b, std::span<const Vector2> polygon);
// Area centroid. A polygon without area (a line, a single point) has none: its plain mean
// is given instead, and the zero vector for an empty polygon.
Vector2 polygonCentroid2D(std::span<const Vector2> polygon);
// Plain means; NaN components for an empty list.
Vector2 averagePoint2D(std::span<const Vector2> points);
Vector3 averagePoint3D(std::span<const Vector3> points);
// Fade between an inner and an outer outline: 1 inside both, 0 outside both, and between
// them the share of the distance to the outline p lies within.
float zoneBlend2D(Vector2 p, std::span<const Vector2> polygonA, std::span<const Vector2> polygonB);
// Scales the points about the centroid of their ground-plane outline (at height 0).
std::vector<Vector3> scalePolygonAboutCentroid(std::span<const Vector3> polygon, const Vector3& scale);

}  // namespace qv
