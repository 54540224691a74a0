#pragma once
// Evaluation of designer curves stored as CurveDataEx key points (a value per key and two
// anchors shaping the Bezier segments on either side), and the position between two nodes
// of a scene spline.

#include <array>

class CurveDataEx;
class CurveDataEx_Point;
class CurvesDataEx;
class Vector3Data;
class SplineData_Node;

namespace qv {

// Value of the segment from key point P to the next key point Q at key x: a straight line
// when both facing anchors have y 0, else the cubic Bezier with control values
// P.value, P.value + P.anchor_right.y, Q.value + Q.anchor_left.y, Q.value. The parameter is
// the key fraction (x - P.t) / (Q.t - P.t), not clamped; equal keys give 1 at or past Q.t.
float bezierValue(const CurveDataEx_Point& p, const CurveDataEx_Point& q, float x);
// The same construction on the keys, shaped by the anchors' x components.
float bezierKey(const CurveDataEx_Point& p, const CurveDataEx_Point& q, float x);
// The Bezier with control values a, a + aHandle, b + bHandle, b at u.
float bezier1D(float a, float aHandle, float b, float bHandle, float u);

// Value inside the key range; false (value untouched) outside it, for NaN or fewer than
// two points.
bool evaluateCurveEx(const CurveDataEx& curve, float x, float& value);
// Holds the end values outside the key range; false (value untouched) for a curve without
// points or an x that matches no key, such as NaN.
bool evaluateCurveExClamped(const CurveDataEx& curve, float x, float& value);
// Linear lookup for evenly spaced keys; the end values outside the key range, 0 without points.
float evaluateCurveExUniform(const CurveDataEx& curve, float x);
// The first and last key; both 0 without points.
void getCurveExRange(const CurveDataEx& curve, float& first, float& last);

// The first four curves at one x; true only when all four give a value. A curve missing
// from the collection gives none (its output is untouched).
bool evaluateCurvesEx(const CurvesDataEx& curves, float x, std::array<float, 4>& values);
// Curve i, clamped, at input i.
bool evaluateCurvesExClamped(const CurvesDataEx& curves, const std::array<float, 4>& inputs,
                             std::array<float, 4>& values);

// Position at t in [0, 1] between two spline nodes: the cubic Bezier through their anchors
// when neither node is Linear, else a straight path eased at both ends.
Vector3Data interpolateSplineNodes(const SplineData_Node& a, const SplineData_Node& b, float t);

}  // namespace qv
