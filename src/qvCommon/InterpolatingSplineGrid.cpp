// The nearest-point grid of InterpolatingSpline: building, nearest-index searches and the
// binary stream form.
#include "qvCommon/InterpolatingSpline.h"

#include "qvCommon/QvBinaryReader.h"
#include "qvCommon/QvBinaryWriter.h"
#include "qvCommonMinimal/Exceptions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {
namespace {

// Searches start from this squared distance: farther points are never chosen.
constexpr double kSearchStart = 9999999.0;

// The nearest of the points considered; of equally near ones the first.
struct NearestSearch {
    const Vector3d& q;
    double best = kSearchStart;
    int32_t index = 0;

    void consider(int32_t i, const Vector3d& point) {
        const Vector3d delta = point - q;
        const double squared = glm::dot(delta, delta);
        if (squared < best) {
            best = squared;
            index = i;
        }
    }
    int32_t result(double* distance) const {
        if (distance) *distance = std::sqrt(best);
        return index;
    }
};
constexpr float kGridMargin = 350.0f;
constexpr float kEmptyRange = 3.4028235e38f;

// Truncated cell count of an extent, 0 when it is not a usable number.
size_t cellCount(float extent, float density) {
    const float cells = extent / density;
    if (!(cells >= 1.0f) || cells > static_cast<float>(std::numeric_limits<int32_t>::max())) return 0;
    return static_cast<size_t>(static_cast<int32_t>(cells));
}

// Grid streams come from files: every count is checked against the bytes left before use.
int32_t readCount(QvBinaryReader& stream, const char* what) {
    if (!stream.canRead(sizeof(int32_t))) throw DataException(fmt::format("Spline grid stream ends before its {}", what));
    const int32_t value = stream.read<int32_t>();
    if (value < 0) throw DataException(fmt::format("Spline grid stream has a negative {} ({})", what, value));
    const uint64_t left = stream.getSize() - stream.getPosition();
    if (static_cast<uint64_t>(value) * sizeof(int32_t) > left) {
        throw DataException(fmt::format("Spline grid stream gives {} {} with only {} bytes left", what, value, left));
    }
    return value;
}

template <typename T>
T readValue(QvBinaryReader& stream, const char* what) {
    if (!stream.canRead(sizeof(T))) throw DataException(fmt::format("Spline grid stream ends before its {}", what));
    return stream.read<T>();
}

Vector3 readVector(QvBinaryReader& stream, const char* what) {
    Vector3 v;
    v.x = readValue<float>(stream, what);
    v.y = readValue<float>(stream, what);
    v.z = readValue<float>(stream, what);
    return v;
}

}  // namespace

void InterpolatingSpline::buildGrid() {
    clearGrid();
    gridBuilt_ = true;
    // Start from the empty range every time, so a rebuild covers the same area as the first build.
    minExtreme_ = Vector3(kEmptyRange, minExtreme_.y, kEmptyRange);
    maxExtreme_ = Vector3(-kEmptyRange, maxExtreme_.y, -kEmptyRange);
    if (points_.empty()) return;
    for (const SplinePoint& point : points_) {
        if (static_cast<double>(minExtreme_.x) > point.position.x) minExtreme_.x = static_cast<float>(point.position.x);
        if (static_cast<double>(minExtreme_.z) > point.position.z) minExtreme_.z = static_cast<float>(point.position.z);
        if (static_cast<double>(maxExtreme_.x) < point.position.x) maxExtreme_.x = static_cast<float>(point.position.x);
        if (static_cast<double>(maxExtreme_.z) < point.position.z) maxExtreme_.z = static_cast<float>(point.position.z);
    }
    minExtreme_.x -= kGridMargin;
    minExtreme_.z -= kGridMargin;
    maxExtreme_.x += kGridMargin;
    maxExtreme_.z += kGridMargin;

    const float d = samplingDensity_;
    const size_t rows = cellCount(maxExtreme_.x - minExtreme_.x, d);
    const size_t cells = cellCount(maxExtreme_.z - minExtreme_.z, d);
    gridRows_.assign(rows, GridRow(cells));
    for (size_t i = 0; i < rows; ++i) {
        for (size_t j = 0; j < cells; ++j) {
            const float cx = (static_cast<float>(i) + 0.5f) * d + minExtreme_.x;
            const float cz = (static_cast<float>(j) + 0.5f) * d + minExtreme_.z;
            gridRows_[i][j] = findClosestIndices(Vector3d(cx, 0.0, cz), neighboursConsidered_);
        }
    }
}

void InterpolatingSpline::clearGrid() {
    gridBuilt_ = false;
    gridRows_.clear();
}

std::vector<int32_t> InterpolatingSpline::findClosestIndices(const Vector3d& centre, int32_t wanted) const {
    if (wanted <= 0) return {};
    std::vector<std::pair<int32_t, double>> byDistance;
    byDistance.reserve(points_.size());
    for (int32_t i = 0; i < count(); ++i) {
        const double dx = p(i).x - centre.x;
        const double dz = p(i).z - centre.z;
        byDistance.emplace_back(i, std::sqrt(dx * dx + dz * dz));
    }
    // Stable, so equally distant points keep index order.
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    const size_t kept = std::min(static_cast<size_t>(wanted), byDistance.size());
    std::vector<int32_t> indices(kept);
    for (size_t k = 0; k < kept; ++k) indices[k] = byDistance[k].first;
    return indices;
}

int32_t InterpolatingSpline::findNearestIndex(const Vector3d& q, double* distance) const {
    if (points_.empty()) return 0;
    return gridBuilt_ ? findNearestIndexInGrid(q, distance) : findNearestIndexBySearch(q, distance);
}

int32_t InterpolatingSpline::findNearestIndexBySearch(const Vector3d& q, double* distance) const {
    if (points_.empty() || !std::isfinite(q.z)) return 0;
    NearestSearch search{q};
    for (int32_t i = 0; i < count(); ++i) search.consider(i, p(i));
    return search.result(distance);
}

int32_t InterpolatingSpline::nearestAmong(const Vector3d& q, const GridCell& candidates, double* distance) const {
    const int32_t last = count() - 1;
    NearestSearch search{q};
    for (int32_t listed : candidates) {
        // Cells may list indices of an older or stored point list: keep them in range.
        const int32_t c = std::clamp(listed, 0, last);
        search.consider(c, p(c));
    }
    return search.result(distance);
}

int32_t InterpolatingSpline::findNearestIndexInGrid(const Vector3d& q, double* distance) const {
    if (points_.empty()) return 0;
    const double d = static_cast<double>(samplingDensity_);
    const double row = (q.x - static_cast<double>(minExtreme_.x)) / d;
    const double cell = (q.z - static_cast<double>(minExtreme_.z)) / d;
    // Truncation toward zero as stored grids expect; anything outside goes to the search.
    if (!(row > -1.0) || row >= static_cast<double>(gridRows_.size())) return findNearestIndexBySearch(q, distance);
    const GridRow& cells = gridRows_[static_cast<size_t>(row)];
    if (!(cell > -1.0) || cell >= static_cast<double>(cells.size())) return findNearestIndexBySearch(q, distance);
    return nearestAmong(q, cells[static_cast<size_t>(cell)], distance);
}

int32_t InterpolatingSpline::findNearestIndexInRanges(const Vector3d& q,
                                                      const std::vector<std::pair<int32_t, int32_t>>& ranges,
                                                      double* distance) const {
    if (points_.empty() || !std::isfinite(q.z) || ranges.empty()) return 0;
    NearestSearch search{q};
    for (int32_t i = 0; i < count(); ++i) {
        const bool listed = std::any_of(ranges.begin(), ranges.end(),
                                        [i](const auto& range) { return range.first <= i && i <= range.second; });
        if (listed) search.consider(i, p(i));
    }
    return search.result(distance);
}

void InterpolatingSpline::writeGrid(QvBinaryWriter& stream) const {
    stream.write<int32_t>(gridBuilt_ ? 1 : 0);
    if (!gridBuilt_) return;
    for (const Vector3& v : {maxExtreme_, minExtreme_}) {
        stream.write<float>(v.x);
        stream.write<float>(v.y);
        stream.write<float>(v.z);
    }
    stream.write<int32_t>(neighboursConsidered_);
    stream.write<float>(samplingDensity_);
    stream.write<int32_t>(static_cast<int32_t>(gridRows_.size()));
    for (const GridRow& row : gridRows_) {
        stream.write<int32_t>(static_cast<int32_t>(row.size()));
        for (const GridCell& cell : row) {
            stream.write<int32_t>(static_cast<int32_t>(cell.size()));
            for (int32_t index : cell) stream.write<int32_t>(index);
        }
    }
}

void InterpolatingSpline::readGrid(QvBinaryReader& stream) {
    const int32_t built = readValue<int32_t>(stream, "built flag");
    if (built < 1) {
        buildGrid();
        return;
    }
    // Everything is read aside first, so a damaged stream leaves the grid as it was.
    const Vector3 maxExtreme = readVector(stream, "extremes");
    const Vector3 minExtreme = readVector(stream, "extremes");
    const int32_t neighbours = readValue<int32_t>(stream, "neighbour count");
    const float density = readValue<float>(stream, "sampling density");
    const int32_t rowCount = readCount(stream, "row count");
    std::vector<GridRow> rows(static_cast<size_t>(rowCount));
    for (GridRow& row : rows) {
        row.resize(static_cast<size_t>(readCount(stream, "cell count")));
        for (GridCell& cell : row) {
            cell.assign(static_cast<size_t>(readCount(stream, "index count")), 0);
            if (!cell.empty()) stream.readBytes(cell.data(), static_cast<uint32_t>(cell.size() * sizeof(int32_t)));
        }
    }

    gridBuilt_ = true;
    maxExtreme_ = maxExtreme;
    minExtreme_ = minExtreme;
    neighboursConsidered_ = neighbours;
    samplingDensity_ = density;
    gridRows_.insert(gridRows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

}  // namespace qv
