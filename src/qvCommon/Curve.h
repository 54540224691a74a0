#pragma once
// One-dimensional lookup table of (x, y) points with linear, extrapolating, Catmull-Rom,
// uniform and cubic-spline lookups, and its two text formats: the lookup-table file
// ("x|y" a line) and the sectioned file ("[HEADER]", "[VALUEi]" with X= and Y=).

#include "qvCommon/CubicSpline.h"
#include "qvCommon/MathTypes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CurveDataEx;

namespace qv {

// Points are expected in ascending x (ascending y for getInverseValue); nothing sorts them.
// The two tables always hold the same number of values.
class Curve {
public:
    Curve() = default;
    Curve(const Curve&) = default;
    Curve& operator=(const Curve&) = default;
    Curve(Curve&&) = default;
    Curve& operator=(Curve&&) = default;
    virtual ~Curve() = default;

    void addPoint(float x, float y);
    // Empties the curve and takes one point per key: x = t, y = value (anchors unused).
    void loadCurveDataEx(const CurveDataEx& data);

    // Clamped linear lookup; 0 on an empty curve.
    float getValue(float x) const;
    // getValue with the tables' roles exchanged; logs on an empty curve.
    float getInverseValue(float y) const;
    // Linear lookup that extends the end segments outside the points.
    float getValueExtrapolated(float x) const;
    float getValueCatmullRom(float x) const;
    // Lookup for evenly spaced x (spacing from the lookup-table file) from the first x.
    float getValueUniform(float x) const;
    // Natural cubic spline through the points, rebuilt after a change; 0 below three points.
    float getSplineValue(float x);

    size_t getCount() const { return ys_.size(); }
    // (0, 0) for an index outside the tables.
    Vector2 getPoint(int32_t index) const;
    // The last x; 0 on an empty curve.
    float getLastX() const;
    // The first point of greatest y; the outputs are untouched on an empty curve.
    size_t findMaxY(float& x, float& y) const;
    float getStep() const { return step_; }
    const std::filesystem::path& getName() const { return name_; }
    const std::vector<float>& getXValues() const { return xs_; }
    const std::vector<float>& getYValues() const { return ys_; }
    const CubicSpline<float, float>& getSpline() const { return spline_; }

    void scaleValues(float factor);
    void scaleKeys(float factor);
    // Replaces the points by getValue samples at from, from + step, ... up to to.
    // Throws std::invalid_argument when step is not a positive finite number.
    void resample(float step, float from, float to);

    void logPoints() const;

    // Reads a lookup-table file (LF or CR LF line ends) in place of the points. A missing
    // file logs an error and leaves the curve empty. A two-piece line without a number in
    // front throws std::invalid_argument("invalid stof argument"), one outside the float
    // range std::out_of_range("stof argument out of range"); the points before it stay.
    void loadLut(const std::filesystem::path& path);
    // Writes the sectioned file; a file that does not open is silently not written.
    void saveIni(const std::filesystem::path& path) const;

private:
    std::vector<float> xs_;
    std::vector<float> ys_;
    float step_ = 0.0f;  // spacing of the first two x values of a loaded lookup-table file
    bool splineReady_ = false;
    CubicSpline<float, float> spline_;
    std::filesystem::path name_;  // path of the loaded lookup-table file
};

// The float at the front of text, as the lookup-table file spells it: leading white space
// skipped, the longest numeric prefix taken (decimal, hexadecimal, inf, nan).
// Throws std::invalid_argument("invalid stof argument") or
// std::out_of_range("stof argument out of range").
float parseLeadingFloat(const std::string& text);

}  // namespace qv
