#include "qvCommon/KeyedCurve.h"

#include "Math.pb.h"
#include "Scene.pb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

struct Key {
    float t;
    float value;
    float rightY = 0;  // anchor_right.y
    float leftY = 0;   // anchor_left.y
};

CurveDataEx curveOf(std::initializer_list<Key> keys) {
    CurveDataEx curve;
    for (const Key& key : keys) {
        auto* point = curve.add_points();
        point->set_t(key.t);
        point->set_value(key.value);
        if (key.rightY != 0) point->mutable_anchor_right()->set_y(key.rightY);
        if (key.leftY != 0) point->mutable_anchor_left()->set_y(key.leftY);
    }
    return curve;
}

TEST(KeyedCurve, StrictAndClampedEvaluation) {
    const CurveDataEx line = curveOf({{0, 0}, {1, 10}});
    const CurveDataEx shaped = curveOf({{0, 0, 5, 0}, {1, 10, 0, -5}});
    struct Case {
        const char* what;
        const CurveDataEx& curve;
        float x;
        bool strictFound;
        float strict;
        float clamped;
    };
    const Case cases[] = {
        {"straight segment", line, 0.5f, true, 5, 5},
        {"past the last key", line, 1.5f, false, 0, 10},
        {"before the first key", line, -1, false, 0, 0},
        {"NaN", line, std::nanf(""), false, 0, -1},
        {"Bezier, symmetric handles", shaped, 0.5f, true, 5, 5},
        {"Bezier, control values 0 5 5 10", shaped, 0.25f, true, 2.96875f, 2.96875f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float strict = -1;
        EXPECT_EQ(qv::evaluateCurveEx(c.curve, c.x, strict), c.strictFound);
        EXPECT_FLOAT_EQ(strict, c.strictFound ? c.strict : -1.0f);  // untouched when not found
        float clamped = -1;
        // NaN matches no key: reported as no value rather than success with nothing written.
        EXPECT_EQ(qv::evaluateCurveExClamped(c.curve, c.x, clamped), !std::isnan(c.x));
        EXPECT_FLOAT_EQ(clamped, c.clamped);
    }
}

TEST(KeyedCurve, DegenerateCurves) {
    const CurveDataEx equalKeys = curveOf({{2, 1}, {2, 3}});
    float value = -1;
    EXPECT_TRUE(qv::evaluateCurveEx(equalKeys, 2, value));
    EXPECT_EQ(value, 3);  // u = 1 at the shared key
    EXPECT_TRUE(qv::evaluateCurveExClamped(equalKeys, 1, value));
    EXPECT_EQ(value, 1);

    const CurveDataEx single = curveOf({{4, 7}});
    value = -1;
    EXPECT_FALSE(qv::evaluateCurveEx(single, 4, value));
    EXPECT_EQ(value, -1);
    for (float x : {-10.0f, 4.0f, 10.0f}) {
        EXPECT_TRUE(qv::evaluateCurveExClamped(single, x, value));
        EXPECT_EQ(value, 7);
    }

    const CurveDataEx empty;
    EXPECT_FALSE(qv::evaluateCurveExClamped(empty, 0, value));
    float first = -1;
    float last = -1;
    qv::getCurveExRange(empty, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    qv::getCurveExRange(curveOf({{-1, 0}, {0.5f, 0}, {3, 0}}), first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, 3);
}

TEST(KeyedCurve, UniformKeysHoldTheirEndsOutsideTheRange) {
    const CurveDataEx curve = curveOf({{0, 0}, {1, 10}, {2, 30}});
    struct Case {
        float x;
        float expected;
    };
    const Case cases[] = {{0, 0}, {1, 10}, {1.5f, 20}, {2, 30}, {-3, 0}, {7, 30}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_FLOAT_EQ(qv::evaluateCurveExUniform(curve, c.x), c.expected);
    }
    EXPECT_EQ(qv::evaluateCurveExUniform(curveOf({{5, 7}}), 9), 7);
    EXPECT_EQ(qv::evaluateCurveExUniform(CurveDataEx(), 9), 0);
}

TEST(KeyedCurve, FourCurveSets) {
    CurvesDataEx curves;
    *curves.add_curves() = curveOf({{0, 0}, {1, 10}});
    *curves.add_curves() = curveOf({{0, 0}, {1, 20}});
    *curves.add_curves() = curveOf({{0, 0}, {2, 30}});
    *curves.add_curves() = curveOf({{0, 0}, {1, 40}});

    std::array<float, 4> values{};
    EXPECT_TRUE(qv::evaluateCurvesEx(curves, 0.5f, values));
    EXPECT_EQ(values, (std::array<float, 4>{5, 10, 7.5f, 20}));

    values = {-1, -1, -1, -1};
    EXPECT_FALSE(qv::evaluateCurvesEx(curves, 1.5f, values));  // only the third reaches 1.5
    EXPECT_EQ(values, (std::array<float, 4>{-1, -1, 22.5f, -1}));

    EXPECT_TRUE(qv::evaluateCurvesExClamped(curves, {0.5f, 2, -1, 1}, values));
    EXPECT_EQ(values, (std::array<float, 4>{5, 20, 0, 40}));

    // A set of fewer than four curves answers false and leaves the missing outputs alone.
    curves.mutable_curves()->DeleteSubrange(2, 2);
    values = {-1, -1, -1, -1};
    EXPECT_FALSE(qv::evaluateCurvesEx(curves, 0.5f, values));
    EXPECT_EQ(values, (std::array<float, 4>{5, 10, -1, -1}));
    values = {-1, -1, -1, -1};
    EXPECT_FALSE(qv::evaluateCurvesExClamped(curves, {0.5f, 0.5f, 0.5f, 0.5f}, values));
    EXPECT_EQ(values, (std::array<float, 4>{5, 10, -1, -1}));
}

TEST(KeyedCurve, BezierHelpers) {
    EXPECT_FLOAT_EQ(qv::bezier1D(0, 5, 10, -5, 0.25f), 2.96875f);
    CurveDataEx curve = curveOf({{0, 0}, {1, 10}});
    // Key anchors shape the key curve but not the values.
    curve.mutable_points(0)->mutable_anchor_right()->set_x(0.5f);
    curve.mutable_points(1)->mutable_anchor_left()->set_x(-0.5f);
    EXPECT_FLOAT_EQ(qv::bezierKey(curve.points(0), curve.points(1), 0.25f), 0.296875f);
    EXPECT_FLOAT_EQ(qv::bezierValue(curve.points(0), curve.points(1), 0.25f), 2.5f);
}

TEST(KeyedCurve, SplineNodeInterpolation) {
    SplineData::Node a;
    SplineData::Node b;
    b.mutable_transform()->mutable_position()->set_x(4);
    struct Case {
        float t;
        float x;
    };
    // Linear nodes: control points 0, 1, 3, 4 on x.
    for (const Case& c : {Case{0, 0}, Case{1, 4}, Case{0.5f, 2}, Case{0.25f, 0.90625f}}) {
        SCOPED_TRACE(c.t);
        const Vector3Data p = qv::interpolateSplineNodes(a, b, c.t);
        EXPECT_FLOAT_EQ(p.x(), c.x);
        EXPECT_EQ(p.y(), 0);
        EXPECT_EQ(p.z(), 0);
    }

    // Curved nodes follow their anchors; one Linear node makes the path straight again.
    a.set_type(SplineData::Free);
    b.set_type(SplineData::Constant);
    a.mutable_next_anchor()->set_y(4);
    b.mutable_previous_anchor()->set_y(4);
    const Vector3Data curved = qv::interpolateSplineNodes(a, b, 0.5f);
    EXPECT_FLOAT_EQ(curved.x(), 2);
    EXPECT_FLOAT_EQ(curved.y(), 3);  // control values 0, 4, 4, 0
    b.set_type(SplineData::Linear);
    EXPECT_FLOAT_EQ(qv::interpolateSplineNodes(a, b, 0.5f).y(), 0);
}

}  // namespace
