// Projections of world points onto an InterpolatingSpline, offsets and ray distances.
#include "qvCommon/InterpolatingSpline.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

constexpr float kRayLength = 40.0f;
constexpr float kVerticalSlope = 1e10f;

// Plus 1 below 0, minus 1 above 1, then clamped to [0, 1].
double wrap01(double t) {
    if (t < 0.0) t += 1.0;
    if (t > 1.0) t -= 1.0;
    return std::clamp(t, 0.0, 1.0);
}

double squaredDistance(const Vector3d& a, const Vector3d& b) {
    const Vector3d delta = a - b;
    return glm::dot(delta, delta);
}

// Parameter of the foot of q on a -> b, clamped to [0, 1]; 0 for a segment of no length.
double footParameter(const Vector3d& q, const Vector3d& a, const Vector3d& b) {
    const Vector3d ab = b - a;
    const double squared = glm::dot(ab, ab);
    if (squared == 0.0) return 0.0;
    return std::clamp(glm::dot(q - a, ab) / squared, 0.0, 1.0);
}

// Unclamped parameter of the foot of q on a -> b; 0 for a segment of no length.
double chordParameter(const Vector3d& q, const Vector3d& a, const Vector3d& b) {
    const Vector3d ab = b - a;
    const double squared = glm::dot(ab, ab);
    return squared == 0.0 ? 0.0 : glm::dot(q - a, ab) / squared;
}

float slopeOf(const Vector2& from, const Vector2& to) {
    const float dx = to.x - from.x;
    return dx == 0.0f ? kVerticalSlope : (to.y - from.y) / dx;
}

}  // namespace

int32_t InterpolatingSpline::validHintOrNearest(int32_t hint, const Vector3d& q) const {
    return hint >= 0 && hint < count() ? hint : findNearestIndex(q);
}

float InterpolatingSpline::projectTwoSegments(const Vector3d& q, int32_t prev, int32_t cur, int32_t next) const {
    const Vector3d& a = p(prev);
    const Vector3d& b = p(cur);
    const Vector3d& c = p(next);
    const double u1 = footParameter(q, a, b);
    const double u2 = footParameter(q, b, c);
    const double e1 = squaredDistance(q, a + u1 * (b - a));
    const double e2 = squaredDistance(q, b + u2 * (c - b));
    const double base = e1 <= e2 ? pos(prev) : pos(cur);
    const double span = wrap01(e1 <= e2 ? pos(cur) - pos(prev) : pos(next) - pos(cur));
    return static_cast<float>(base + (e1 <= e2 ? u1 : u2) * span);
}

float InterpolatingSpline::projectByBisection(const Vector3d& q, int32_t prev, int32_t cur, int32_t next) const {
    const double sCur = pos(cur);
    const bool backwards = squaredDistance(p(next), q) > squaredDistance(p(prev), q);
    double span;
    if (backwards) {
        span = pos(prev) - sCur;
        if (span > 0.0) span -= 1.0;
    } else {
        span = pos(next) - sCur;
        if (span < 0.0) span += 1.0;
    }
    double a = 0.5;
    double step = 0.25;
    for (int round = 0; round < 5; ++round) {
        const double first = backwards ? a + step : a - step;
        const double second = backwards ? a - step : a + step;
        const double d1 = squaredDistance(getPointAt(wrap01(sCur + first * span)), q);
        const double d2 = squaredDistance(getPointAt(wrap01(sCur + second * span)), q);
        a = d1 < d2 ? first : second;
        step *= 0.5;
    }
    return static_cast<float>(sCur + a * span);
}

float InterpolatingSpline::projectPoint(const Vector3d& q, int32_t hint) const {
    if (points_.empty()) return 0.0f;
    const int32_t cur = validHintOrNearest(hint, q);
    const int32_t prev = wrapIndex(cur - 1);
    const int32_t next = wrapIndex(cur + 1);
    const float answer =
        p(prev) != p(next) ? projectTwoSegments(q, prev, cur, next) : projectByBisection(q, prev, cur, next);
    return static_cast<float>(wrap01(static_cast<double>(answer)));
}

double InterpolatingSpline::projectPointTracked(const Vector3d& q, int32_t& hint) const {
    if (points_.empty()) return 0.0;
    if (hint < 0 || hint >= count()) {
        hint = findNearestIndex(q);
    } else {
        const double d0 = squaredDistance(q, p(hint));
        const int32_t ahead = wrapIndex(hint + 1);
        if (d0 > squaredDistance(q, p(ahead))) {
            hint = ahead;
        } else if (d0 > 50.0 && d0 > squaredDistance(q, p(wrapIndex(hint - 1)))) {
            hint = wrapIndex(hint - 1);
        }
        // Farther than 100 from the hint: the car jumped, look again.
        if (d0 > 10000.0) hint = findNearestIndex(q);
    }
    return static_cast<double>(projectPoint(q, hint));
}

float InterpolatingSpline::projectPointOnChords(const Vector3d& q, int32_t hint) const {
    if (points_.empty() || length_ == 0.0) return 0.0f;
    const int32_t cur = validHintOrNearest(hint, q);
    const int32_t prev = wrapIndex(cur - 1);
    const int32_t next = wrapIndex(cur + 1);
    double u = chordParameter(q, p(prev), p(cur));
    double span;
    double base;
    if (u >= 0.0 && u <= 1.0) {
        span = len(cur) - len(prev);
        base = len(prev);
    } else {
        u = chordParameter(q, p(cur), p(next));
        if (!(u >= 0.0 && u <= 1.0)) return 0.0f;
        span = len(next) - len(cur);
        base = len(cur);
    }
    if (span < 0.0) span += length_;
    return static_cast<float>(wrap01((span * u + base) / length_));
}

Vector3d InterpolatingSpline::projectOnSegment(const Vector3d& q, int32_t index) const {
    if (points_.empty()) return Vector3d(0.0);
    if (index < 0 || index >= count()) index = findNearestIndex(q);
    int32_t j = wrapIndex(index + 1);
    if (j == index) j = wrapIndex(index - 1);
    const Vector3d& base = p(index);
    double ex = p(j).x - base.x;
    double ez = p(j).z - base.z;
    const double horizontal = std::sqrt(ex * ex + ez * ez);
    if (horizontal == 0.0) return base;
    ex /= horizontal;
    ez /= horizontal;
    const double s = ex * (q.x - base.x) + ez * (q.z - base.z);
    return Vector3d(base.x + s * ex, base.y, base.z + s * ez);
}

double InterpolatingSpline::getSignedOffset(const Vector3d& q, double t) const {
    if (points_.empty() || length_ == 0.0) return 0.0;
    const Vector3d a = getPointAt(t);
    const Vector3d b = getPointAt(wrap01(t + 0.5 / length_));
    const double dvx = b.x - a.x;
    const double dvz = b.z - a.z;
    const double dvLength = std::sqrt(dvx * dvx + dvz * dvz);
    if (dvLength == 0.0) return 0.0;
    const double vx = q.x - a.x;
    const double vz = q.z - a.z;
    return (vx * dvz - vz * dvx) / dvLength;
}

double InterpolatingSpline::rayDistance(const Vector3d& origin, const Vector3d& direction) const {
    if (points_.size() < 2) return kRayLength;
    const Vector2 o(static_cast<float>(origin.x), static_cast<float>(origin.z));
    const Vector2 end = o + kRayLength * Vector2(static_cast<float>(direction.x), static_cast<float>(direction.z));
    const float raySlope = slopeOf(o, end);
    float best = kRayLength;
    for (int32_t i = 1; i < count(); ++i) {
        const Vector2 a(static_cast<float>(p(i - 1).x), static_cast<float>(p(i - 1).z));
        const Vector2 b(static_cast<float>(p(i).x), static_cast<float>(p(i).z));
        if (!segmentsIntersect2D(o, end, a, b) && !segmentsIntersect2D(o, end, b, a)) continue;
        const float segmentSlope = slopeOf(a, b);
        if (segmentSlope == raySlope) continue;
        // Lines z = z0 + m (x - x0); the height is taken on the flatter line.
        const float x = (raySlope * o.x - segmentSlope * a.x + a.y - o.y) / (raySlope - segmentSlope);
        const float z = std::fabs(raySlope) <= std::fabs(segmentSlope) ? o.y + raySlope * (x - o.x)
                                                                        : a.y + segmentSlope * (x - a.x);
        best = std::min(best, glm::distance(o, Vector2(x, z)));
    }
    return static_cast<double>(best);
}

bool segmentsIntersect2D(const Vector2& a0, const Vector2& a1, const Vector2& b0, const Vector2& b1) {
    const Vector2 r = a1 - a0;
    const Vector2 s = b1 - b0;
    const Vector2 w = b0 - a0;
    const float den = s.x * r.y - s.y * r.x;
    if (den < 1e-8f) return false;
    const float t = (w.y * s.x - w.x * s.y) / den;
    const float u = (w.y * r.x - w.x * r.y) / den;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

}  // namespace qv
