#pragma once
// The dynamic track's two-level grid over the XZ plane: a square area cut into 256 x 256
// tiles of 64 x 64 cells each, plus the single-level 64 x 64 variant of the track renderer.
// Heights never take part; positions returned have y = 0.

#include "qvCommon/MathTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qv {

inline constexpr int32_t kTilesPerSide = 256;
inline constexpr int32_t kTileCount = kTilesPerSide * kTilesPerSide;  // 65536
inline constexpr int32_t kCellsPerSide = 64;
inline constexpr int32_t kCellCount = kCellsPerSide * kCellsPerSide;  // 4096
inline constexpr float kTileFactor = 0.00390625f;   // 1 / 256
inline constexpr float kGridCellFactor = 0.015625f;  // 1 / 64
inline constexpr Vector3 kDefaultTileGridCorner0{-3000.0f, 0.0f, -3000.0f};  // m
inline constexpr Vector3 kDefaultTileGridCorner1{3000.0f, 0.0f, 3000.0f};    // m

// A tile index with a cell index inside it; both -1 when invalid.
struct TileCell {
    int32_t tile = -1;
    int32_t cell = -1;

    bool isValid() const { return tile >= 0 && cell >= 0; }
    bool operator==(const TileCell&) const = default;
};

inline constexpr TileCell kInvalidTileCell{-1, -1};

bool isValidTile(int32_t index);
bool isValidCell(int32_t index);

// The cell one step (dx, dz in -1 .. 1) away, crossing into the neighbouring tile at a tile
// border; invalid past the grid's edge or for an invalid start.
TileCell stepCell(int32_t tile, int32_t cell, int32_t dx, int32_t dz);
// stepCell by (+1, 0), (0, +1), (-1, 0), (0, -1), in this order.
std::array<TileCell, 4> cellNeighbours(int32_t tile, int32_t cell);
// The (2 size - 1)^2 tiles around a tile, row by row from the lowest; a place off the grid
// (past any of its four edges) reads -1. Empty for a size below 1.
std::vector<int32_t> tileSquare(int32_t tile, int32_t size);

// Bounds of the grid in metres. For the two-level grid tileWidth and tileDepth are a tile's
// size (factor 1/256); for the 64 x 64 variant they are the cell size (factor 1/64).
struct TileGridBounds {
    float width = 0.0f;       // m, corner1.x - corner0.x
    float depth = 0.0f;       // m, corner1.z - corner0.z
    float tileWidth = 0.0f;   // m
    float tileDepth = 0.0f;   // m
    Vector3 corner0{0.0f};  // minimum corner
    Vector3 corner1{0.0f};

    TileGridBounds() : TileGridBounds(kDefaultTileGridCorner0, kDefaultTileGridCorner1) {}
    TileGridBounds(const Vector3& minimum, const Vector3& maximum, float factor = kTileFactor);

    // Bounds of the dynamic track: a square of the given side around the centre; a side
    // below 1 m stands for 6000 m.
    static TileGridBounds around(const Vector3& centre, float extension);

    // Tile of a position; -1 when it lies off the grid on either axis.
    int32_t tileIndexOf(const Vector3& position) const;
    // Cell of a position within its tile; -1 when it lies off the grid.
    int32_t cellIndexOf(const Vector3& position) const;
    Vector3 cellCentre(int32_t tile, int32_t cell) const;

    // The 64 x 64 variant: cell of a position (-1 off the grid) and a cell's centre.
    int32_t gridCellIndexOf(const Vector3& position) const;
    Vector3 gridCellCentre(int32_t cell) const;
};

// One list per tile of the two-level grid.
template <typename T>
struct TileGridArray {
    TileGridBounds bounds;
    std::vector<std::vector<T>> tiles = std::vector<std::vector<T>>(kTileCount);

    TileGridArray() = default;
    TileGridArray(const Vector3& corner0, const Vector3& corner1) : bounds(corner0, corner1) {}
};

// One 32-bit value per cell of the 64 x 64 variant.
struct CellGridArray {
    TileGridBounds bounds{kDefaultTileGridCorner0, kDefaultTileGridCorner1, kGridCellFactor};
    std::vector<uint32_t> cells = std::vector<uint32_t>(kCellCount, 0u);

    CellGridArray() = default;
    CellGridArray(const Vector3& corner0, const Vector3& corner1) : bounds(corner0, corner1, kGridCellFactor) {}
};

template <typename T>
struct DynamicTrackTile {
    std::vector<T> values;
    bool flag = false;
};

// Per-tile state of the dynamic track, with the offsets at which it samples around a point.
template <typename T>
struct DynamicTrackTileTable {
    std::vector<DynamicTrackTile<T>> tiles = std::vector<DynamicTrackTile<T>>(kTileCount);
    std::vector<T> pending;
    std::vector<Vector3> sampleOffsets;

    // The point itself, then its eight neighbours in turn around it, from (-dx, -dz).
    void setSampleOffsets(float dx, float dz) {
        sampleOffsets = {{0.0f, 0.0f, 0.0f}, {-dx, 0.0f, -dz}, {0.0f, 0.0f, -dz}, {dx, 0.0f, -dz}, {dx, 0.0f, 0.0f},
                         {dx, 0.0f, dz},     {0.0f, 0.0f, dz}, {-dx, 0.0f, dz},  {-dx, 0.0f, 0.0f}};
    }
};

}  // namespace qv
