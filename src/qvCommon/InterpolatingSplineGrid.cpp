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

// A built grid holds at most this many cells: a 20 km square of the default 10 m cells, wider
// than any circuit with its 350 m margins (a long one needs a few hundred thousand). Beyond it
// the points are taken as damaged: one far-off point would otherwise ask for gigabytes of cells.
constexpr double kMaxGridCells = 4'000'000.0;

// Cells along an extent, truncated toward zero; 0 when fewer than one fits or the extent is
// not a number. Infinite when the extent is.
double cellsAlong(float extent, float density) {
    const float cells = extent / density;
    if (!(cells >= 1.0f)) return 0.0;
    return std::trunc(static_cast<double>(cells));
}

// The indices of the wanted points nearest to centre horizontally, nearest first; equally far
// points keep index order. scratch is reused across calls to spare an allocation per cell.
std::vector<int32_t> nearestIndices(const std::vector<SplinePoint>& points, const Vector3d& centre, int32_t wanted,
                                    std::vector<std::pair<double, int32_t>>& scratch) {
    if (wanted <= 0) return {};
    scratch.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        const double dx = points[i].position.x - centre.x;
        const double dz = points[i].position.z - centre.z;
        scratch.emplace_back(std::sqrt(dx * dx + dz * dz), static_cast<int32_t>(i));
    }
    // Only the kept few are ordered; the index breaks ties, so the order is that of a stable sort.
    const size_t kept = std::min(static_cast<size_t>(wanted), scratch.size());
    std::partial_sort(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(kept), scratch.end());
    std::vector<int32_t> indices(kept);
    for (size_t k = 0; k < kept; ++k) indices[k] = scratch[k].second;
    return indices;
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
    // Start from the empty range every time, so a rebuild covers the same area as the first build.
    Vector3 minExtreme(kEmptyRange, minExtreme_.y, kEmptyRange);
    Vector3 maxExtreme(-kEmptyRange, maxExtreme_.y, -kEmptyRange);
    if (points_.empty()) {
        clearGrid();
        gridBuilt_ = true;
        minExtreme_ = minExtreme;
        maxExtreme_ = maxExtreme;
        return;
    }
    for (const SplinePoint& point : points_) {
        if (static_cast<double>(minExtreme.x) > point.position.x) minExtreme.x = static_cast<float>(point.position.x);
        if (static_cast<double>(minExtreme.z) > point.position.z) minExtreme.z = static_cast<float>(point.position.z);
        if (static_cast<double>(maxExtreme.x) < point.position.x) maxExtreme.x = static_cast<float>(point.position.x);
        if (static_cast<double>(maxExtreme.z) < point.position.z) maxExtreme.z = static_cast<float>(point.position.z);
    }
    minExtreme.x -= kGridMargin;
    minExtreme.z -= kGridMargin;
    maxExtreme.x += kGridMargin;
    maxExtreme.z += kGridMargin;

    const float d = samplingDensity_;
    const double rowsAlong = cellsAlong(maxExtreme.x - minExtreme.x, d);
    const double cellsPerRow = cellsAlong(maxExtreme.z - minExtreme.z, d);
    // Rows without cells still cost a row each.
    if (rowsAlong * std::max(cellsPerRow, 1.0) > kMaxGridCells) {
        throw DataException(fmt::format(
            "Spline grid of {} by {} cells of {} m over x {} to {} and z {} to {} is beyond the {} cells a track can need",
            rowsAlong, cellsPerRow, d, minExtreme.x, maxExtreme.x, minExtreme.z, maxExtreme.z, kMaxGridCells));
    }

    clearGrid();
    gridBuilt_ = true;
    minExtreme_ = minExtreme;
    maxExtreme_ = maxExtreme;
    const auto rows = static_cast<size_t>(rowsAlong);
    const auto cells = static_cast<size_t>(cellsPerRow);
    gridRows_.assign(rows, GridRow(cells));
    std::vector<std::pair<double, int32_t>> scratch;
    scratch.reserve(points_.size());
    for (size_t i = 0; i < rows; ++i) {
        for (size_t j = 0; j < cells; ++j) {
            const float cx = (static_cast<float>(i) + 0.5f) * d + minExtreme_.x;
            const float cz = (static_cast<float>(j) + 0.5f) * d + minExtreme_.z;
            gridRows_[i][j] = nearestIndices(points_, Vector3d(cx, 0.0, cz), neighboursConsidered_, scratch);
        }
    }
}

void InterpolatingSpline::clearGrid() {
    gridBuilt_ = false;
    gridRows_.clear();
}

std::vector<int32_t> InterpolatingSpline::findClosestIndices(const Vector3d& centre, int32_t wanted) const {
    std::vector<std::pair<double, int32_t>> scratch;
    return nearestIndices(points_, centre, wanted, scratch);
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
    // Truncation toward zero as stored grids expect, so just below the first row or cell still
    // reads it. The truncated index is what must be held: on a grid without rows, or in a row
    // without cells, even that goes to the search.
    const auto held = [](double at, size_t size) { return at > -1.0 && std::trunc(at) < static_cast<double>(size); };
    if (!held(row, gridRows_.size())) return findNearestIndexBySearch(q, distance);
    const GridRow& cells = gridRows_[static_cast<size_t>(row)];
    if (!held(cell, cells.size())) return findNearestIndexBySearch(q, distance);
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
