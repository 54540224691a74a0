// Points, lengths, evaluation in the seven modes, position helpers and message storage.
#include "qvCommon/InterpolatingSpline.h"

#include "Math.pb.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// The stored constants were single-precision literals; keep their widened values.
constexpr double kLengthSampleStep = static_cast<double>(0.001f);
constexpr double kOneSixth = static_cast<double>(1.0f / 6.0f);
constexpr double kUniformScale = static_cast<double>(0.999f);
constexpr double kBlendDistance = 20.0;
constexpr double kClosedDetectDistance = 75.0;

Vector3d catmullRom(const Vector3d& q0, const Vector3d& q1, const Vector3d& q2, const Vector3d& q3, double v) {
    const double v2 = v * v;
    const double v3 = v2 * v;
    return 0.5 * (q0 * (-v + 2.0 * v2 - v3) + q1 * (2.0 - 5.0 * v2 + 3.0 * v3) + q2 * (v + 4.0 * v2 - 3.0 * v3) +
                  q3 * (v3 - v2));
}

double factorial(int32_t m) {
    double result = 1.0;
    for (int32_t k = m; k >= 2; --k) result *= static_cast<double>(k);
    return result;
}

double binomial(int32_t m, int32_t k) {
    if (k == 1) return static_cast<double>(m);
    return factorial(m) / (factorial(m - k) * factorial(k));
}

// t limited to [0, 1]; NaN counts as 0.
double clampUnit(double t) { return t > 0.0 ? (t < 1.0 ? t : 1.0) : 0.0; }

// Sum of the straight steps between 1000 samples of the uniform Catmull-Rom segment q1..q2.
double catmullRomSegmentLength(const Vector3d& q0, const Vector3d& q1, const Vector3d& q2, const Vector3d& q3) {
    double total = 0.0;
    Vector3d previous = q1;
    for (double u = 0.0; u <= 1.0; u += kLengthSampleStep) {
        const Vector3d sample = catmullRom(q0, q1, q2, q3, u);
        total += glm::distance(previous, sample);
        previous = sample;
    }
    return total;
}

}  // namespace

void Spline::clear() {
    points_.clear();
    length_ = 0.0;
}

void Spline::saveToData(InterpolatingSplineData& message) const {
    message.set_length(length_);
    message.set_is_closed(closed_);
    for (const SplinePoint& point : points_) {
        SplinePointData* data = message.add_points();
        data->mutable_point()->set_x(static_cast<float>(point.position.x));
        data->mutable_point()->set_y(static_cast<float>(point.position.y));
        data->mutable_point()->set_z(static_cast<float>(point.position.z));
        data->set_point_length(static_cast<float>(point.length));
        data->set_tag(point.tag);
    }
}

void Spline::loadFromData(const InterpolatingSplineData& message) {
    length_ = message.length();
    closed_ = message.is_closed();
    points_.reserve(points_.size() + static_cast<size_t>(message.points_size()));
    for (const SplinePointData& data : message.points()) {
        SplinePoint point;
        point.position = Vector3d(toVector3(data.point()));
        point.length = static_cast<double>(data.point_length());
        point.tag = data.tag();
        points_.push_back(point);
    }
}

void InterpolatingSpline::addPoint(const Vector3d& position, int32_t tag) {
    const double step = points_.empty() ? 0.0 : glm::distance(points_.back().position, position);
    length_ += step;
    points_.push_back(SplinePoint{position, length_, tag});
}

void InterpolatingSpline::addPoints(const std::vector<Vector3d>& positions) {
    for (const Vector3d& position : positions) addPoint(position, 0);
}

void InterpolatingSpline::addPointRecord(const SplinePoint& point) { points_.push_back(point); }

void InterpolatingSpline::replacePoints(const std::vector<Vector3d>& positions, int32_t first, int32_t last) {
    const int32_t n = count();
    if (first == -1) first = 0;
    if (last == -1) last = n - 1;
    if (first < 0 || first >= n || last < 0 || last >= n || first > last) return;

    std::vector<SplinePoint> rebuilt(points_.begin(), points_.begin() + first);
    for (const Vector3d& position : positions) {
        const double chained =
            rebuilt.empty() ? 0.0 : rebuilt.back().length + glm::distance(rebuilt.back().position, position);
        rebuilt.push_back(SplinePoint{position, chained, 0});
    }
    rebuilt.insert(rebuilt.end(), points_.begin() + last + 1, points_.end());
    points_ = std::move(rebuilt);
    recomputeLengths();
}

void InterpolatingSpline::setPointPosition(uint32_t index, const Vector3d& position) {
    if (index < points_.size()) points_[index].position = position;
}

void InterpolatingSpline::recomputeLengths() {
    const int32_t n = count();
    double sum = 0.0;
    for (int32_t i = 1; i < n; ++i) {
        sum += catmullRomSegmentLength(p(wrapIndex(i - 2)), p(i - 1), p(wrapIndex(i)), p(wrapIndex(i + 1)));
        points_[static_cast<size_t>(i)].length = sum;
    }
    if (closed_ && n > 0) {
        sum += catmullRomSegmentLength(p(wrapIndex(n - 2)), p(n - 1), p(0), p(wrapIndex(n + 1)));
    }
    length_ = sum;
}

void InterpolatingSpline::recomputeChordLengths() {
    if (points_.empty()) return;
    points_[0].length = 0.0;
    for (size_t i = 1; i < points_.size(); ++i) {
        points_[i].length = points_[i - 1].length + glm::distance(points_[i].position, points_[i - 1].position);
    }
    length_ = points_.back().length;
}

void InterpolatingSpline::blendEnds() {
    if (points_.empty()) return;
    const Vector3d first = points_.front().position;
    const Vector3d last = points_.back().position;
    const double lastLength = points_.back().length;
    for (SplinePoint& point : points_) {
        if (point.length < kBlendDistance) {
            const double w = point.length / kBlendDistance;
            point.position = (1.0 - w) * first + w * point.position;
        }
        if (point.length > lastLength - kBlendDistance) {
            const double w = (lastLength - point.length) / kBlendDistance;
            point.position = (1.0 - w) * last + w * point.position;
        }
    }
    recomputeLengths();
}

void InterpolatingSpline::decimate(uint32_t step) {
    step = std::max(step, 1u);
    std::vector<SplinePoint> kept;
    for (size_t i = 0; i < points_.size(); i += step) kept.push_back(points_[i]);
    points_ = std::move(kept);
}

void InterpolatingSpline::reversePoints() { std::reverse(points_.begin(), points_.end()); }

void InterpolatingSpline::detectClosed() {
    closed_ = points_.size() >= 2 &&
              glm::distance(points_.back().position, points_.front().position) < kClosedDetectDistance;
}

void InterpolatingSpline::thinPoints(double spacing) {
    if (points_.empty()) return;
    // Keeps the first point and then every point at least spacing from the last one kept.
    std::vector<SplinePoint> kept{points_.front()};
    for (size_t i = 1; i < points_.size(); ++i) {
        if (glm::distance(points_[i].position, kept.back().position) >= spacing) kept.push_back(points_[i]);
    }
    points_ = std::move(kept);
    recomputeLengths();
}

void InterpolatingSpline::clear() {
    gridRows_.clear();
    Spline::clear();
}

double InterpolatingSpline::getLength() const { return points_.empty() ? 0.0 : length_; }

Vector3d InterpolatingSpline::getPoint(uint32_t index) const {
    return index < points_.size() ? points_[index].position : Vector3d(0.0);
}

SplinePoint InterpolatingSpline::getSplinePoint(uint32_t index) const {
    return index < points_.size() ? points_[index] : SplinePoint{};
}

int32_t InterpolatingSpline::getTag(uint32_t index) const { return index < points_.size() ? points_[index].tag : 0; }

float InterpolatingSpline::getNormalizedPosition(uint32_t index) const {
    if (index >= points_.size() || length_ == 0.0) return 0.0f;
    return static_cast<float>(points_[index].length / length_);
}

int32_t InterpolatingSpline::wrapIndex(int32_t i) const {
    const int32_t n = count();
    if (n == 0) return 0;
    // A true modulo: the same as one wrap on [-n, 2n), and still an index for a single point.
    if (closed_) return ((i % n) + n) % n;
    return std::clamp(i, 0, n - 1);
}

int32_t InterpolatingSpline::findSegment(double t, double* local) const {
    const int32_t n = count();
    if (n == 0) return 0;
    const double d = length_ * t;
    const double guess = static_cast<double>(n - 1) * t;
    int32_t i = guess > 0.0 ? (guess < static_cast<double>(n - 1) ? static_cast<int32_t>(guess) : n - 1) : 0;
    for (int32_t steps = 0; i < n - 1 && steps < 2 * n; ++steps) {
        if (len(i) <= d && d < len(i + 1)) {
            if (local) *local = (d - len(i)) / (len(i + 1) - len(i));
            return i;
        }
        if (d > len(i)) {
            ++i;
        } else if (--i < 0) {
            i = 0;
            break;
        }
    }
    if (closed_ && local) {
        const double chord = glm::distance(p(0), p(n - 1));
        // A closing segment of no length leaves the walk at its start.
        *local = chord > 0.0 ? (d - len(n - 1)) / chord : 0.0;
    }
    return i;
}

Vector3d InterpolatingSpline::getPointAt(double t) const {
    const int32_t n = count();
    if (n == 0) return Vector3d(0.0);
    t = clampUnit(t);
    if (t == 0.0) return p(0);

    double u = 0.0;
    const int32_t seg = mode_ == NThBezier ? 0 : findSegment(t, &u);
    const Vector3d zero(0.0);
    switch (mode_) {
        case Linear: {
            const int32_t j = wrapIndex(seg + 1);
            if (j == seg) return p(seg);
            double span = pos(j) - pos(seg);
            if (span < 0.0) span += 1.0;
            if (span == 0.0) return p(seg);
            const double v = (t - pos(seg)) / span;
            return (1.0 - v) * p(seg) + v * p(j);
        }
        case Bezier: {
            if (n < 4) return zero;
            const int32_t b = 4 * static_cast<int32_t>(static_cast<float>(seg) * 0.25f);
            const int32_t c[4] = {b, std::min(b + 1, n - 1), std::min(b + 2, n - 1), std::min(b + 3, n - 1)};
            double span = pos(c[3]) - pos(c[0]);
            if (span < 0.0) span += 1.0;
            if (span <= 0.0) return zero;
            const double s = 1.0 - t;
            return s * s * s * p(c[0]) + 3.0 * s * s * t * p(c[1]) + 3.0 * s * t * t * p(c[2]) + t * t * t * p(c[3]);
        }
        case CatmulRom: {
            if (n < 4) return zero;
            const int32_t i1 = wrapIndex(seg);
            const int32_t i2 = wrapIndex(seg + 1);
            double span = pos(i2) - pos(i1);
            if (span < 0.0) span += 1.0;
            if (span <= 0.0) return p(n - 1);
            const double v = (t - pos(i1)) / span;
            return catmullRom(p(wrapIndex(seg - 1)), p(i1), p(i2), p(wrapIndex(seg + 2)), v);
        }
        case BSpline: {
            if (n < 4) return zero;
            const int32_t i2 = wrapIndex(seg + 1);
            double span = pos(i2) - pos(seg);
            if (span < 0.0) span += 1.0;
            if (span <= 0.0) return zero;
            const double v = (t - pos(seg)) / span;
            const double w = 1.0 - v;
            return kOneSixth * (p(wrapIndex(seg - 1)) * (w * w * w) + p(seg) * (3.0 * v * v * v - 6.0 * v * v + 4.0) +
                                p(i2) * (-3.0 * v * v * v + 3.0 * v * v + 3.0 * v + 1.0) +
                                p(wrapIndex(seg + 2)) * (v * v * v));
        }
        case NThBezier: {
            Vector3d result(0.0);
            for (int32_t i = 0; i < n; ++i) {
                const double exponent = static_cast<double>(static_cast<float>(n - 1 - i));
                result += binomial(n - 1, i) * std::pow(1.0 - t, exponent) * std::pow(t, static_cast<double>(i)) * p(i);
            }
            return result;
        }
        case CentripetalCatmulRom: {
            if (n < 4) return zero;
            const int32_t i0 = wrapIndex(seg - 1);
            const int32_t i3 = wrapIndex(seg + 2);
            if (i0 == seg || i3 == seg) return zero;
            const Vector3d& q0 = p(i0);
            const Vector3d& q1 = p(seg);
            const Vector3d& q2 = p(wrapIndex(seg + 1));
            const Vector3d& q3 = p(i3);
            const double k0 = 0.0;
            const double k1 = k0 + std::pow(glm::dot(q1 - q0, q1 - q0), 0.25);
            const double k2 = k1 + std::pow(glm::dot(q2 - q1, q2 - q1), 0.25);
            const double k3 = k2 + std::pow(glm::dot(q3 - q2, q3 - q2), 0.25);
            const double s = k1 + u * (k2 - k1);
            const Vector3d a1 = ((k1 - s) * q0 + (s - k0) * q1) / (k1 - k0);
            const Vector3d a2 = ((k2 - s) * q1 + (s - k1) * q2) / (k2 - k1);
            const Vector3d a3 = ((k3 - s) * q2 + (s - k2) * q3) / (k3 - k2);
            const Vector3d b1 = ((k2 - s) * a1 + (s - k0) * a2) / (k2 - k0);
            const Vector3d b2 = ((k3 - s) * a2 + (s - k1) * a3) / (k3 - k1);
            return ((k2 - s) * b1 + (s - k1) * b2) / (k2 - k1);
        }
        case NeighbourBezier: {
            if (n < 4) return zero;
            const double s = 1.0 - t;
            return s * s * s * p(wrapIndex(seg - 1)) + 3.0 * s * s * t * p(wrapIndex(seg)) +
                   3.0 * s * t * t * p(wrapIndex(seg + 1)) + t * t * t * p(wrapIndex(seg + 2));
        }
        default:
            return zero;
    }
}

Vector3d InterpolatingSpline::getPointAtUniform(double t) const {
    const int32_t n = count();
    if (n == 0) return Vector3d(0.0);
    const double scaled = static_cast<double>(n - 1) * clampUnit(t) * kUniformScale;
    const int32_t i = static_cast<int32_t>(scaled);
    const double local = scaled - static_cast<double>(i);
    return (1.0 - local) * p(i) + local * p(wrapIndex(i + 1));
}

Vector3d InterpolatingSpline::getSegmentDirection(int32_t index) const {
    const int32_t n = count();
    if (n < 2 || index < 0 || index > n - 1) return Vector3d(0.0);
    const Vector3d step = p(wrapIndex(index + 1)) - p(index);
    const double length = glm::length(step);
    return length > 0.0 ? step / length : Vector3d(0.0);
}

double InterpolatingSpline::distanceToPointAt(const Vector3d& q, double t) const {
    return glm::distance(q, getPointAt(t));
}

void InterpolatingSpline::saveToData(InterpolatingSplineData& message) const {
    Spline::saveToData(message);
    // The schema's enum is open, so modes without a name keep their number.
    message.set_mode(static_cast<InterpolatingSplineData_InterpolationMode>(mode_));
    if (!gridBuilt_) return;
    InterpolatingSplineData::Grid* grid = message.mutable_grid();
    grid->Clear();
    *grid->mutable_max_extreme() = toVector3Data(maxExtreme_);
    *grid->mutable_min_extreme() = toVector3Data(minExtreme_);
    grid->set_neighbors_considered_number(neighboursConsidered_);
    grid->set_sampling_density(static_cast<double>(samplingDensity_));
    for (const GridRow& row : gridRows_) {
        InterpolatingSplineData::Grid::Row* rowData = grid->add_rows();
        for (const GridCell& cell : row) {
            rowData->add_cells()->mutable_closest_indices()->Add(cell.begin(), cell.end());
        }
    }
}

void InterpolatingSpline::loadFromData(const InterpolatingSplineData& message) {
    Spline::loadFromData(message);
    clearGrid();
    if (message.has_grid()) {
        const InterpolatingSplineData::Grid& grid = message.grid();
        gridBuilt_ = true;
        maxExtreme_ = toVector3(grid.max_extreme());
        minExtreme_ = toVector3(grid.min_extreme());
        neighboursConsidered_ = grid.neighbors_considered_number();
        samplingDensity_ = static_cast<float>(grid.sampling_density());
        gridRows_.resize(static_cast<size_t>(grid.rows_size()));
        for (int r = 0; r < grid.rows_size(); ++r) {
            const auto& rowData = grid.rows(r);
            GridRow& row = gridRows_[static_cast<size_t>(r)];
            row.resize(static_cast<size_t>(rowData.cells_size()));
            for (int c = 0; c < rowData.cells_size(); ++c) {
                const auto& indices = rowData.cells(c).closest_indices();
                row[static_cast<size_t>(c)].assign(indices.begin(), indices.end());
            }
        }
    }
    mode_ = static_cast<int32_t>(message.mode());
}

float wrapDelta01(float a, float b) {
    float delta = b - a;
    if (delta > 0.5f) delta -= 1.0f;
    if (delta < -0.5f) delta += 1.0f;
    return delta;
}

float absWrapDelta01(float a, float b) { return std::fabs(wrapDelta01(a, b)); }

double forwardDelta01(double a, double b) {
    double delta = a - b;
    if (delta < 0.0) delta += 1.0;
    return delta;
}

bool isInSplineRange(float position, float from, float to) {
    float pos = position;
    if (pos < 0.0f) pos += 1.0f;
    if (pos > 1.0f) pos -= 1.0f;
    pos = std::clamp(pos, 0.0f, 1.0f);
    if (from >= to) {
        if (pos >= 0.5f) to += 1.0f;
        else from -= 1.0f;
    }
    return from <= pos && pos < to;
}

bool isInSplineRangeInclusive(float position, float from, float to) {
    if (from > to) {
        to += 1.0f;
        if (position < 0.5f) position += 1.0f;
    }
    return from <= position && position <= to;
}

float rangeProgress01(float from, float to, float position) {
    if (from >= to) {
        if (from > position) position += 1.0f;
        to += 1.0f;
    }
    if (from == to || from > position) return 0.0f;
    if (to < position) return 1.0f;
    return (position - from) / (to - from);
}

}  // namespace qv
