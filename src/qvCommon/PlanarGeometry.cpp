#include "qvCommon/PlanarGeometry.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {

Vector2 xz(const Vector3& p) { return {p.x, p.z}; }

// Whether q lies within the box spanned by a and b, ends included.
bool withinBox(Vector2 a, Vector2 b, Vector2 q) {
    return q.x >= std::min(a.x, b.x) && q.x <= std::max(a.x, b.x) && q.y >= std::min(a.y, b.y) &&
           q.y <= std::max(a.y, b.y);
}

template <typename Vec>
Vec closestPointOnSegment(const Vec& p, const Vec& start, const Vec& d) {
    const float c = glm::dot(p - start, d);
    const float dd = glm::dot(d, d);
    if (c <= 0.0f) return start;
    if (c >= dd) return start + d;
    return start + (c / dd) * d;
}

template <typename Vec>
float squaredDistanceToSegment(const Vec& p, const Vec& start, const Vec& d) {
    const Vec q = p - start;
    const float qq = glm::dot(q, q);
    const float c = glm::dot(q, d);
    const float dd = glm::dot(d, d);
    if (c <= 0.0f) return qq;
    if (c >= dd) return qq - 2.0f * c + dd;
    return qq - c * c / dd;
}

template <typename Vec>
float squaredDistanceToLine(const Vec& p, const Vec& start, const Vec& d) {
    const Vec q = p - start;
    const float c = glm::dot(q, d);
    return glm::dot(q, q) - c * c / glm::dot(d, d);
}

template <typename Vec>
Vec projectOnLine(const Vec& p, const Vec& start, const Vec& d) {
    const float c = glm::dot(p - start, d);
    return start + (c / glm::dot(d, d)) * d;
}

// The first edge with the strictly smallest squared distance.
template <typename Vec>
Vec closestPointOnPolygon(const Vec& p, std::span<const Vec> polygon) {
    if (polygon.empty()) return Vec(0.0f);
    const size_t n = polygon.size();
    float best = kLargestFloat;
    size_t bestEdge = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec& a = polygon[i];
        const Vec d = polygon[(i + 1) % n] - a;
        const float distance = squaredDistanceToSegment(p, a, d);
        if (distance < best) {
            best = distance;
            bestEdge = i;
        }
    }
    const Vec& a = polygon[bestEdge];
    return closestPointOnSegment(p, a, polygon[(bestEdge + 1) % n] - a);
}

template <typename Vec>
float squaredDistanceToPolygon(const Vec& p, std::span<const Vec> polygon) {
    float best = kLargestFloat;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec& a = polygon[i];
        best = std::min(best, squaredDistanceToSegment(p, a, polygon[(i + 1) % n] - a));
    }
    return best;
}

template <typename Vec, typename Planar>
bool pointInPolygon(const Vec& p, std::span<const Vec> polygon, Planar planar) {
    bool inside = false;
    const size_t n = polygon.size();
    const Vector2 q = planar(p);
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 pi = planar(polygon[i]);
        const Vector2 pj = planar(polygon[j]);
        if ((q.y <= pi.y) != (q.y <= pj.y) && q.x <= pi.x + (pj.x - pi.x) * (q.y - pi.y) / (pj.y - pi.y)) {
            inside = !inside;
        }
    }
    return inside;
}

template <typename Vec>
Vec averagePoint(std::span<const Vec> points) {
    Vec sum(0.0f);
    for (const Vec& p : points) sum += p;
    return sum / static_cast<float>(points.size());
}

}  // namespace

Rect2 boundsOf(std::span<const Vector2> points) {
    Rect2 r = kEmptyRect2;
    for (const Vector2& p : points) extendRect(r, p);
    return r;
}

void extendRect(Rect2& r, Vector2 p) {
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
}

void extendRectXZ(Rect2& r, const Vector3& p) { extendRect(r, xz(p)); }

void extendRectByRect(Rect2& r, const Rect2& other) {
    r.min = glm::min(r.min, other.min);
    r.max = glm::max(r.max, other.max);
}

Rect2 rectIntersection(const Rect2& a, const Rect2& b) { return {glm::max(a.min, b.min), glm::min(a.max, b.max)}; }

Rect2 rectUnion(const Rect2& a, const Rect2& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

bool rectContains(const Rect2& r, Vector2 p) {
    return r.min.x <= p.x && p.x <= r.max.x && r.min.y <= p.y && p.y <= r.max.y;
}

bool rectContainsXZ(const Rect2& r, const Vector3& p) { return rectContains(r, xz(p)); }

std::array<Vector2, 4> rectCorners(const Rect2& r) {
    return {Vector2{r.min.x, r.min.y}, Vector2{r.max.x, r.min.y}, Vector2{r.max.x, r.max.y},
            Vector2{r.min.x, r.max.y}};
}

bool rectIntersectsSegmentXZ(const Rect2& r, const Vector3& a, const Vector3& b) {
    const std::array<Vector2, 4> corners = rectCorners(r);
    for (size_t i = 0; i < corners.size(); ++i) {
        if (segmentsCross2D(xz(a), xz(b), corners[i], corners[(i + 1) % corners.size()])) return true;
    }
    return false;
}

Vector2 closestPointOnSegment2D(Vector2 p, Vector2 start, Vector2 d) {
    return closestPointOnSegment(p, start, d);
}
Vector3 closestPointOnSegment3D(const Vector3& p, const Vector3& start, const Vector3& d) {
    return closestPointOnSegment(p, start, d);
}
float squaredDistanceToSegment2D(Vector2 p, Vector2 start, Vector2 d) {
    return squaredDistanceToSegment(p, start, d);
}
float squaredDistanceToSegment3D(const Vector3& p, const Vector3& start, const Vector3& d) {
    return squaredDistanceToSegment(p, start, d);
}
float squaredDistanceToLine2D(Vector2 p, Vector2 start, Vector2 d) { return squaredDistanceToLine(p, start, d); }
float squaredDistanceToLine3D(const Vector3& p, const Vector3& start, const Vector3& d) {
    return squaredDistanceToLine(p, start, d);
}
Vector2 projectOnLine2D(Vector2 p, Vector2 start, Vector2 d) { return projectOnLine(p, start, d); }
Vector3 projectOnLine3D(const Vector3& p, const Vector3& start, const Vector3& d) {
    return projectOnLine(p, start, d);
}

float orientation2D(Vector2 a, Vector2 b, Vector2 c) {
    return (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
}

float orientationXZ(const Vector3& a, const Vector3& b, const Vector3& c) {
    return orientation2D(xz(a), xz(b), xz(c));
}

bool segmentsCross2D(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float o1 = orientation2D(a, b, c);
    const float o2 = orientation2D(a, b, d);
    const float o3 = orientation2D(c, d, a);
    const float o4 = orientation2D(c, d, b);
    if (o1 * o2 < 0.0f && o3 * o4 < 0.0f) return true;
    return (o1 == 0.0f && withinBox(a, b, c)) || (o2 == 0.0f && withinBox(a, b, d)) ||
           (o3 == 0.0f && withinBox(c, d, a)) || (o4 == 0.0f && withinBox(c, d, b));
}

bool segmentsCrossXZ(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    return segmentsCross2D(xz(a), xz(b), xz(c), xz(d));
}

Vector2 closestPointOnPolygon2D(Vector2 p, std::span<const Vector2> polygon) {
    return closestPointOnPolygon(p, polygon);
}
Vector3 closestPointOnPolygon3D(const Vector3& p, std::span<const Vector3> polygon) {
    return closestPointOnPolygon(p, polygon);
}
float squaredDistanceToPolygon2D(Vector2 p, std::span<const Vector2> polygon) {
    return squaredDistanceToPolygon(p, polygon);
}
float squaredDistanceToPolygon3D(const Vector3& p, std::span<const Vector3> polygon) {
    return squaredDistanceToPolygon(p, polygon);
}

bool pointInPolygon2D(Vector2 p, std::span<const Vector2> polygon) {
    return pointInPolygon(p, polygon, [](Vector2 v) { return v; });
}

bool pointInPolygonXZ(const Vector3& p, std::span<const Vector3> polygon) {
    return pointInPolygon(p, polygon, [](const Vector3& v) { return xz(v); });
}

int32_t countEdgeCrossings2D(Vector2 a, Vector2 b, std::span<const Vector2> polygon) {
    if (polygon.size() < 3) return 0;
    int32_t count = 0;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        if (segmentsCross2D(a, b, polygon[i], polygon[(i + 1) % n])) ++count;
    }
    return count;
}

Vector2 polygonCentroid2D(std::span<const Vector2> polygon) {
    if (polygon.empty()) return Vector2(0.0f);
    const size_t n = polygon.size();
    double areaSum = 0.0;
    Vector2 weighted(0.0f);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 p = polygon[i];
        const Vector2 q = polygon[(i + 1) % n];
        const double g = static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
        areaSum += g;
        weighted += (p + q) * static_cast<float>(g);
    }
    if (areaSum == 0.0) return averagePoint2D(polygon);
    return weighted / static_cast<float>(3.0 * areaSum);
}

Vector2 averagePoint2D(std::span<const Vector2> points) { return averagePoint(points); }
Vector3 averagePoint3D(std::span<const Vector3> points) { return averagePoint(points); }

float zoneBlend2D(Vector2 p, std::span<const Vector2> polygonA, std::span<const Vector2> polygonB) {
    const bool inA = pointInPolygon2D(p, polygonA);
    const bool inB = pointInPolygon2D(p, polygonB);
    if (inA == inB) return inA ? 1.0f : 0.0f;
    const float dA = std::sqrt(squaredDistanceToPolygon2D(p, polygonA));
    const float dB = std::sqrt(squaredDistanceToPolygon2D(p, polygonB));
    return inA ? dA / (dA + dB) : dB / (dA + dB);
}

std::vector<Vector3> scalePolygonAboutCentroid(std::span<const Vector3> polygon, const Vector3& scale) {
    std::vector<Vector2> outline;
    outline.reserve(polygon.size());
    for (const Vector3& p : polygon) outline.push_back(xz(p));
    const Vector2 c = polygonCentroid2D(outline);
    const Vector3 c3(c.x, 0.0f, c.y);
    Matrix44 toCentre(1.0f);
    setTranslation(toCentre, -c3);
    Matrix44 scaling(1.0f);
    setScale(scaling, scale);
    Matrix44 back(1.0f);
    setTranslation(back, c3);
    const Matrix44 m = back * scaling * toCentre;
    std::vector<Vector3> result;
    result.reserve(polygon.size());
    for (const Vector3& p : polygon) result.push_back(transformPoint(p, m));
    return result;
}

}  // namespace qv
