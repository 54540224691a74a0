#include "qvCommon/KeyedCurve.h"

#include "Math.pb.h"
#include "Scene.pb.h"

#include <cmath>

namespace qv {
namespace {

float lerp(float a, float b, float u) {
    return a + (b - a) * u;
}

// De Casteljau: three lerps, then two, then one.
float cubicBezier(float b0, float b1, float b2, float b3, float u) {
    const float c0 = lerp(b0, b1, u);
    const float c1 = lerp(b1, b2, u);
    const float c2 = lerp(b2, b3, u);
    return lerp(lerp(c0, c1, u), lerp(c1, c2, u), u);
}

float segmentParameter(const CurveDataEx_Point& p, const CurveDataEx_Point& q, float x) {
    if (p.t() == q.t()) return x >= q.t() ? 1.0f : 0.0f;
    return (x - p.t()) / (q.t() - p.t());
}

}  // namespace

float bezierValue(const CurveDataEx_Point& p, const CurveDataEx_Point& q, float x) {
    const float u = segmentParameter(p, q, x);
    const float right = p.anchor_right().y();
    const float left = q.anchor_left().y();
    if (right == 0.0f && left == 0.0f) return p.value() + (q.value() - p.value()) * u;
    return cubicBezier(p.value(), p.value() + right, q.value() + left, q.value(), u);
}

float bezierKey(const CurveDataEx_Point& p, const CurveDataEx_Point& q, float x) {
    const float u = segmentParameter(p, q, x);
    const float right = p.anchor_right().x();
    const float left = q.anchor_left().x();
    if (right == 0.0f && left == 0.0f) return p.t() + (q.t() - p.t()) * u;
    return cubicBezier(p.t(), p.t() + right, q.t() + left, q.t(), u);
}

float bezier1D(float a, float aHandle, float b, float bHandle, float u) {
    return cubicBezier(a, a + aHandle, b + bHandle, b, u);
}

bool evaluateCurveEx(const CurveDataEx& curve, float x, float& value) {
    const auto& points = curve.points();
    for (int i = 0; i + 1 < points.size(); ++i) {
        const auto& p = points.Get(i);
        const auto& q = points.Get(i + 1);
        if (p.t() <= x && x <= q.t()) {
            value = bezierValue(p, q, x);
            return true;
        }
    }
    return false;
}

bool evaluateCurveExClamped(const CurveDataEx& curve, float x, float& value) {
    const auto& points = curve.points();
    if (points.empty()) return false;
    if (points.size() == 1) {
        value = points.Get(0).value();
        return true;
    }
    const int last = points.size() - 2;
    bool written = false;  // stays false only for a NaN x (or keys out of order)
    for (int i = 0; i <= last; ++i) {
        const auto& p = points.Get(i);
        const auto& q = points.Get(i + 1);
        if (p.t() <= x && x <= q.t()) {
            value = bezierValue(p, q, x);
            written = true;
        } else if (i == 0 && x < p.t()) {
            value = p.value();
            written = true;
        } else if (i == last && x > q.t()) {
            value = q.value();
            written = true;
        }
    }
    return written;
}

float evaluateCurveExUniform(const CurveDataEx& curve, float x) {
    const auto& points = curve.points();
    const int n = points.size();
    if (n == 0) return 0.0f;
    const float first = points.Get(0).t();
    const float last = points.Get(n - 1).t();
    const float s = (x - first) * static_cast<float>(n - 1) / (last - first);
    // Outside the keys (and for one point or a NaN) the nearest end value holds.
    if (!(s > 0.0f)) return points.Get(0).value();
    if (s >= static_cast<float>(n - 1)) return points.Get(n - 1).value();
    const int k = static_cast<int>(std::floor(s));
    const float fraction = s - static_cast<float>(k);
    const float from = points.Get(k).value();
    if (!(fraction > 0.0f)) return from;
    return from + (points.Get(k + 1).value() - from) * fraction;
}

void getCurveExRange(const CurveDataEx& curve, float& first, float& last) {
    if (curve.points().empty()) {
        first = 0.0f;
        last = 0.0f;
        return;
    }
    first = curve.points().Get(0).t();
    last = curve.points().Get(curve.points_size() - 1).t();
}

bool evaluateCurvesEx(const CurvesDataEx& curves, float x, std::array<float, 4>& values) {
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        const bool ok = i < curves.curves_size() && evaluateCurveEx(curves.curves(i), x, values[static_cast<size_t>(i)]);
        all = all && ok;
    }
    return all;
}

bool evaluateCurvesExClamped(const CurvesDataEx& curves, const std::array<float, 4>& inputs,
                             std::array<float, 4>& values) {
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        const auto slot = static_cast<size_t>(i);
        const bool ok =
            i < curves.curves_size() && evaluateCurveExClamped(curves.curves(i), inputs[slot], values[slot]);
        all = all && ok;
    }
    return all;
}

Vector3Data interpolateSplineNodes(const SplineData_Node& a, const SplineData_Node& b, float t) {
    const Vector3Data& p0 = a.transform().position();
    const Vector3Data& p3 = b.transform().position();
    const bool curved = a.type() != SplineData::Linear && b.type() != SplineData::Linear;

    auto axis = [&](float start, float end, float nextAnchor, float previousAnchor) {
        const float c1 = curved ? start + nextAnchor : start + (end - start) / 4.0f;
        const float c2 = curved ? end + previousAnchor : end + (start - end) / 4.0f;
        return cubicBezier(start, c1, c2, end, t);
    };

    Vector3Data result;
    result.set_x(axis(p0.x(), p3.x(), a.next_anchor().x(), b.previous_anchor().x()));
    result.set_y(axis(p0.y(), p3.y(), a.next_anchor().y(), b.previous_anchor().y()));
    result.set_z(axis(p0.z(), p3.z(), a.next_anchor().z(), b.previous_anchor().z()));
    return result;
}

}  // namespace qv
