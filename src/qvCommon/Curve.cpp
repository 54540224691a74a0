#include "qvCommon/Curve.h"

#include "qvCommon/StringUtils.h"
#include "qvCommonMinimal/FileSystem.h"
#include "qvCommonMinimal/Log.h"

#include "Math.pb.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace qv {

float parseLeadingFloat(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(begin, &end);
    if (end == begin) throw std::invalid_argument("invalid stof argument");
    if (errno == ERANGE) throw std::out_of_range("stof argument out of range");
    return value;
}

void Curve::addPoint(float x, float y) {
    xs_.push_back(x);
    ys_.push_back(y);
    splineReady_ = false;
}

void Curve::loadCurveDataEx(const CurveDataEx& data) {
    xs_.clear();
    ys_.clear();
    splineReady_ = false;
    xs_.reserve(static_cast<size_t>(data.points_size()));
    ys_.reserve(static_cast<size_t>(data.points_size()));
    for (const auto& point : data.points()) addPoint(point.t(), point.value());
}

namespace {

// Clamped linear lookup of `keys` -> `values`; both tables of equal length.
float lookupLinear(const std::vector<float>& keys, const std::vector<float>& values, float key) {
    if (keys.empty()) return 0.0f;
    if (key <= keys[0]) return values[0];
    for (size_t i = 1; i < keys.size(); ++i) {
        if (key <= keys[i]) {
            return values[i - 1] + (values[i] - values[i - 1]) * (key - keys[i - 1]) / (keys[i] - keys[i - 1]);
        }
    }
    return values.back();  // beyond the last key, or NaN
}

}  // namespace

float Curve::getValue(float x) const {
    return lookupLinear(xs_, ys_, x);
}

float Curve::getInverseValue(float y) const {
    if (ys_.empty()) {
        getCategoryLogger(LogCategory::others)->info("EMPTY CURVE, RETURNING ZERO ({})", name_.string());
        return 0.0f;
    }
    return lookupLinear(ys_, xs_, y);
}

float Curve::getValueExtrapolated(float x) const {
    const size_t n = xs_.size();
    if (n >= 2) {
        if (x < xs_[0]) return ys_[0] + (ys_[0] - ys_[1]) / (xs_[0] - xs_[1]) * (x - xs_[0]);
        if (x > xs_[n - 1]) {
            return ys_[n - 1] + (ys_[n - 1] - ys_[n - 2]) / (xs_[n - 1] - xs_[n - 2]) * (x - xs_[n - 1]);
        }
        if (std::isnan(x)) return 0.0f;
    }
    return getValue(x);
}

float Curve::getValueCatmullRom(float x) const {
    const size_t n = xs_.size();
    if (n == 0) return 0.0f;
    if (x <= xs_[0]) return ys_[0];
    for (size_t i = 1; i + 1 < n; ++i) {
        if (x <= xs_[i]) {
            const float t = (x - xs_[i - 1]) / (xs_[i] - xs_[i - 1]);
            const float t2 = t * t;
            const float t3 = t2 * t;
            const float p0 = ys_[i >= 2 ? i - 2 : 0];
            const float p1 = ys_[i - 1];
            const float p2 = ys_[i];
            const float p3 = ys_[std::min(i + 1, n - 1)];
            return 0.5f * ((-t3 + 2.0f * t2 - t) * p0 + (3.0f * t3 - 5.0f * t2 + 2.0f) * p1 +
                           (-3.0f * t3 + 4.0f * t2 + t) * p2 + (t3 - t2) * p3);
        }
    }
    // A single point has no line through it: its value holds everywhere.
    if (n == 1) return ys_[0];
    const size_t k = n - 2;
    return ys_[k] + (x - xs_[k]) / (xs_[n - 1] - xs_[k]) * (ys_[n - 1] - ys_[k]);
}

float Curve::getValueUniform(float x) const {
    const size_t n = ys_.size();
    if (n == 0) return 0.0f;
    // Cell and fraction are measured from the first x, so each cell interpolates between
    // its own two points.
    const float position = (x - xs_[0]) / step_;
    if (!(position < static_cast<float>(n - 1))) return ys_.back();  // also NaN
    if (position < 0.0f) return ys_[0];
    const auto c = static_cast<size_t>(position);
    return ys_[c] + (position - static_cast<float>(c)) * (ys_[c + 1] - ys_[c]);
}

float Curve::getSplineValue(float x) {
    if (!splineReady_) {
        spline_.build(xs_, ys_);
        splineReady_ = true;
    }
    return spline_.evaluate(x);
}

Vector2 Curve::getPoint(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= xs_.size() || static_cast<size_t>(index) >= ys_.size()) {
        return {0.0f, 0.0f};
    }
    return {xs_[static_cast<size_t>(index)], ys_[static_cast<size_t>(index)]};
}

float Curve::getLastX() const {
    return xs_.empty() ? 0.0f : xs_.back();
}

size_t Curve::findMaxY(float& x, float& y) const {
    for (size_t i = 0; i < ys_.size(); ++i) {
        if (i == 0 || ys_[i] > y) {
            x = xs_[i];
            y = ys_[i];
        }
    }
    return ys_.size();
}

void Curve::scaleValues(float factor) {
    for (float& value : ys_) value *= factor;
    splineReady_ = false;
}

void Curve::scaleKeys(float factor) {
    for (float& value : xs_) value *= factor;
    splineReady_ = false;
}

void Curve::resample(float step, float from, float to) {
    if (!(step > 0.0f) || !std::isfinite(step)) {
        throw std::invalid_argument("Curve resample step must be a positive number");
    }
    Curve sampled;
    for (float v = from; v <= to;) {
        sampled.addPoint(v, getValue(v));
        const float next = v + step;
        if (next == v) break;  // the step is lost below the precision of v
        v = next;
    }
    ys_ = sampled.ys_;
    xs_ = sampled.xs_;
    splineReady_ = false;
}

void Curve::logPoints() const {
    auto& log = getCategoryLogger(LogCategory::others);
    for (size_t i = 0; i < xs_.size(); ++i) log->info("{} : {}", xs_[i], ys_[i]);
}

void Curve::loadLut(const std::filesystem::path& path) {
    name_ = path;
    getCategoryLogger(LogCategory::dataUtils)->info("Loading lut {}", path.string());
    xs_.clear();
    ys_.clear();
    splineReady_ = false;

    std::ifstream file(normalizePath(path));
    if (!file.is_open()) {
        getCategoryLogger(LogCategory::dataUtils)->error("Lut file not found {}", path.string());
        return;
    }
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF line ends
        const std::vector<std::string> pieces = splitString(line, "|");
        if (pieces.size() != 2) continue;
        const float y = parseLeadingFloat(pieces[1]);
        const float x = parseLeadingFloat(pieces[0]);
        addPoint(x, y);
    }
    if (xs_.size() >= 2) step_ = xs_[1] - xs_[0];
}

void Curve::saveIni(const std::filesystem::path& path) const {
    std::ofstream file(normalizePath(path), std::ios::out | std::ios::trunc);
    if (!file.is_open()) return;
    file << "[HEADER]" << std::endl;
    file << "VALUES=" << xs_.size() << std::endl;
    file << std::endl;
    for (size_t i = 0; i < ys_.size(); ++i) {
        file << "[VALUE" << i << "]" << std::endl;
        file << "X=" << xs_[i] << std::endl;
        file << "Y=" << ys_[i] << std::endl;
        file << std::endl;
    }
}

}  // namespace qv
