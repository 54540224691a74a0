#include "qvCommon/TileGrid.h"

#include <cmath>
#include <optional>

namespace qv {
namespace {

// Index along one axis from a position scaled to index units, truncated towards zero.
// Nothing when it falls outside 0 .. count - 1 (or is not finite), so a position past one
// edge never wraps into the neighbouring row.
std::optional<int32_t> axisIndex(float scaled, int32_t count) {
    if (!(scaled > -1.0f && scaled < static_cast<float>(count))) return std::nullopt;
    return static_cast<int32_t>(scaled);
}

int32_t clampIndex(float scaled, int32_t count) {
    if (!(scaled >= 0.0f)) return 0;
    if (scaled >= static_cast<float>(count)) return count - 1;
    return static_cast<int32_t>(scaled);
}

}  // namespace

bool isValidTile(int32_t index) {
    return static_cast<uint32_t>(index) < static_cast<uint32_t>(kTileCount);
}

bool isValidCell(int32_t index) {
    return static_cast<uint32_t>(index) < static_cast<uint32_t>(kCellCount);
}

TileCell stepCell(int32_t tile, int32_t cell, int32_t dx, int32_t dz) {
    if (!isValidTile(tile) || !isValidCell(cell)) return kInvalidTileCell;
    int32_t column = tile % kTilesPerSide;
    int32_t row = tile / kTilesPerSide;
    int32_t x = cell % kCellsPerSide + dx;
    int32_t z = cell / kCellsPerSide + dz;
    if (x >= kCellsPerSide) {
        x = 0;
        ++column;
    } else if (x < 0) {
        x = kCellsPerSide - 1;
        --column;
    }
    if (z >= kCellsPerSide) {
        z = 0;
        ++row;
    } else if (z < 0) {
        z = kCellsPerSide - 1;
        --row;
    }
    if (column < 0 || column >= kTilesPerSide || row < 0 || row >= kTilesPerSide) return kInvalidTileCell;
    return {column + kTilesPerSide * row, x + kCellsPerSide * z};
}

std::array<TileCell, 4> cellNeighbours(int32_t tile, int32_t cell) {
    return {stepCell(tile, cell, 1, 0), stepCell(tile, cell, 0, 1), stepCell(tile, cell, -1, 0),
            stepCell(tile, cell, 0, -1)};
}

std::vector<int32_t> tileSquare(int32_t tile, int32_t size) {
    std::vector<int32_t> tiles;
    if (size < 1) return tiles;
    const int64_t half = int64_t{size} - 1;
    const int64_t side = 2 * half + 1;
    tiles.reserve(static_cast<size_t>(side * side));
    const int64_t column = tile % kTilesPerSide;
    for (int64_t r = -half; r <= half; ++r) {
        for (int64_t k = -half; k <= half; ++k) {
            const int64_t index = int64_t{tile} + kTilesPerSide * r + k;
            const bool onGrid = index >= 0 && index < kTileCount && column + k >= 0 && column + k < kTilesPerSide;
            tiles.push_back(onGrid ? static_cast<int32_t>(index) : -1);
        }
    }
    return tiles;
}

TileGridBounds::TileGridBounds(const Vector3& minimum, const Vector3& maximum, float factor)
    : width(maximum.x - minimum.x),
      depth(maximum.z - minimum.z),
      tileWidth(width * factor),
      tileDepth(depth * factor),
      corner0(minimum),
      corner1(maximum) {}

TileGridBounds TileGridBounds::around(const Vector3& centre, float extension) {
    const float side = extension < 1.0f ? 6000.0f : extension;
    const Vector3 half{side / 2.0f, 0.0f, side / 2.0f};
    return {Vector3{centre.x - half.x, 0.0f, centre.z - half.z}, Vector3{centre.x + half.x, 0.0f, centre.z + half.z}};
}

int32_t TileGridBounds::tileIndexOf(const Vector3& position) const {
    const auto tx = axisIndex((position.x - corner0.x) * kTilesPerSide / width, kTilesPerSide);
    const auto tz = axisIndex((position.z - corner0.z) * kTilesPerSide / depth, kTilesPerSide);
    if (!tx || !tz) return -1;
    return *tx + kTilesPerSide * *tz;
}

int32_t TileGridBounds::cellIndexOf(const Vector3& position) const {
    const int32_t tile = tileIndexOf(position);
    if (!isValidTile(tile)) return -1;
    const float originX = static_cast<float>(tile % kTilesPerSide) * tileWidth + corner0.x;
    const float originZ = static_cast<float>(tile / kTilesPerSide) * tileDepth + corner0.z;
    // The tile is found by a different sum than its origin: rounding may put a point on
    // the tile's border just outside it.
    const int32_t cx = clampIndex((position.x - originX) * kCellsPerSide / tileWidth, kCellsPerSide);
    const int32_t cz = clampIndex((position.z - originZ) * kCellsPerSide / tileDepth, kCellsPerSide);
    return cx + kCellsPerSide * cz;
}

Vector3 TileGridBounds::cellCentre(int32_t tile, int32_t cell) const {
    const float cellWidth = kGridCellFactor * tileWidth;
    const float cellDepth = kGridCellFactor * tileDepth;
    return {static_cast<float>(tile % kTilesPerSide) * tileWidth +
                (static_cast<float>(cell % kCellsPerSide) + 0.5f) * cellWidth + corner0.x,
            0.0f,
            static_cast<float>(tile / kTilesPerSide) * tileDepth +
                (static_cast<float>(cell / kCellsPerSide) + 0.5f) * cellDepth + corner0.z};
}

int32_t TileGridBounds::gridCellIndexOf(const Vector3& position) const {
    const auto cx = axisIndex((position.x - corner0.x) * kCellsPerSide / width, kCellsPerSide);
    const auto cz = axisIndex((position.z - corner0.z) * kCellsPerSide / depth, kCellsPerSide);
    if (!cx || !cz) return -1;
    return *cx + kCellsPerSide * *cz;
}

Vector3 TileGridBounds::gridCellCentre(int32_t cell) const {
    return {static_cast<float>(cell % kCellsPerSide) * tileWidth + corner0.x + 0.5f * tileWidth, 0.0f,
            static_cast<float>(cell / kCellsPerSide) * tileDepth + corner0.z + 0.5f * tileDepth};
}

}  // namespace qv
