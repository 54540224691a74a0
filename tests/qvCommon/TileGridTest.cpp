#include "qvCommon/TileGrid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qv::kInvalidTileCell;
using qv::TileCell;
using qv::TileGridBounds;

TEST(TileGrid, DefaultBoundsSizes) {
    const TileGridBounds bounds;
    EXPECT_EQ(bounds.width, 6000);
    EXPECT_EQ(bounds.depth, 6000);
    EXPECT_EQ(bounds.tileWidth, 23.4375f);
    EXPECT_EQ(qv::CellGridArray().bounds.tileWidth, 93.75f);

    // The dynamic track's square around its centre; a side below 1 m is the default.
    const TileGridBounds track = TileGridBounds::around({100, 5, -50}, 1000);
    EXPECT_EQ(track.corner0, qv::Vector3(-400, 0, -550));
    EXPECT_EQ(track.corner1, qv::Vector3(600, 0, 450));
    EXPECT_EQ(TileGridBounds::around({0, 0, 0}, 0.5f).width, 6000);
}

TEST(TileGrid, PositionsToTilesAndCells) {
    const TileGridBounds bounds;
    struct Case {
        const char* what;
        qv::Vector3 position;
        int32_t tile;
        int32_t cell;
    };
    const Case cases[] = {
        {"minimum corner", {-3000, 0, -3000}, 0, 0},
        {"a tenth inside the opposite corner", {2999.9f, 0, 2999.9f}, 65535, 4095},
        {"height plays no part", {-3000, 1e6f, -3000}, 0, 0},
        {"second tile, second cell", {-3000 + 23.4375f + 0.5f, 0, -3000}, 1, 1},
        {"second row", {-3000, 0, -3000 + 23.5f}, 256, 0},
        {"more than a tile behind in z", {0, 0, -3030}, -1, -1},
        // Past the x edge a position does not wrap into the next row.
        {"past the x edge", {3010, 0, 0}, -1, -1},
        {"before the x edge", {-3030, 0, 0}, -1, -1},
        {"on the far x edge", {3000, 0, 0}, -1, -1},
        {"not a number", {std::nanf(""), 0, 0}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bounds.tileIndexOf(c.position), c.tile);
        EXPECT_EQ(bounds.cellIndexOf(c.position), c.cell);
    }
}

TEST(TileGrid, CellCentres) {
    const TileGridBounds bounds;
    const float halfCell = 0.3662109375f / 2;
    EXPECT_EQ(bounds.cellCentre(0, 0), qv::Vector3(-3000 + halfCell, 0, -3000 + halfCell));
    const qv::Vector3 last = bounds.cellCentre(65535, 4095);
    EXPECT_FLOAT_EQ(last.x, 3000 - halfCell);
    EXPECT_FLOAT_EQ(last.z, 3000 - halfCell);
    // Every centre lies in its own cell.
    for (const TileCell& tc : {TileCell{0, 63}, TileCell{257, 64}, TileCell{40000, 1234}}) {
        const qv::Vector3 centre = bounds.cellCentre(tc.tile, tc.cell);
        EXPECT_EQ(bounds.tileIndexOf(centre), tc.tile);
        EXPECT_EQ(bounds.cellIndexOf(centre), tc.cell);
    }
}

TEST(TileGrid, SteppingAcrossTileBorders) {
    struct Case {
        const char* what;
        TileCell from;
        int32_t dx;
        int32_t dz;
        TileCell to;
    };
    const Case cases[] = {
        {"into the next tile", {0, 63}, 1, 0, {1, 0}},
        {"into the tile row above", {0, 64 * 63 + 5}, 0, 1, {256, 5}},
        {"back into the previous tile", {1, 64}, -1, 0, {0, 127}},
        {"off the grid's left edge", {0, 0}, -1, 0, kInvalidTileCell},
        {"off the grid's far corner", {65535, 4095}, 0, 1, kInvalidTileCell},
        {"off the right edge, not into the next row", {255, 63}, 1, 0, kInvalidTileCell},
        {"from an invalid cell", {0, -1}, 1, 0, kInvalidTileCell},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qv::stepCell(c.from.tile, c.from.cell, c.dx, c.dz), c.to);
    }
    const auto neighbours = qv::cellNeighbours(0, 0);
    EXPECT_EQ(neighbours[0], (TileCell{0, 1}));
    EXPECT_EQ(neighbours[1], (TileCell{0, 64}));
    EXPECT_EQ(neighbours[2], kInvalidTileCell);
    EXPECT_EQ(neighbours[3], kInvalidTileCell);
}

TEST(TileGrid, TileSquares) {
    EXPECT_EQ(qv::tileSquare(513, 2), (std::vector<int32_t>{256, 257, 258, 512, 513, 514, 768, 769, 770}));
    EXPECT_EQ(qv::tileSquare(513, 1), (std::vector<int32_t>{513}));
    EXPECT_TRUE(qv::tileSquare(513, 0).empty());
    EXPECT_EQ(qv::tileSquare(513, 3).size(), 25u);
    // Places off the grid read -1, also past the left and right edges.
    EXPECT_EQ(qv::tileSquare(0, 2), (std::vector<int32_t>{-1, -1, -1, -1, 0, 1, -1, 256, 257}));
    EXPECT_EQ(qv::tileSquare(511, 2), (std::vector<int32_t>{254, 255, -1, 510, 511, -1, 766, 767, -1}));

    EXPECT_TRUE(qv::isValidTile(65535));
    EXPECT_FALSE(qv::isValidTile(65536));
    EXPECT_FALSE(qv::isValidTile(-1));
    EXPECT_TRUE(qv::isValidCell(4095));
    EXPECT_FALSE(qv::isValidCell(4096));
}

TEST(TileGrid, SingleLevelVariant) {
    const qv::CellGridArray grid;
    EXPECT_EQ(grid.cells.size(), 4096u);
    EXPECT_EQ(grid.bounds.gridCellIndexOf({-3000, 0, -3000}), 0);
    EXPECT_EQ(grid.bounds.gridCellIndexOf({2999, 0, -2999}), 63);
    EXPECT_EQ(grid.bounds.gridCellIndexOf({-2999, 0, -2906}), 64);
    EXPECT_EQ(grid.bounds.gridCellIndexOf({3001, 0, 0}), -1);
    EXPECT_EQ(grid.bounds.gridCellCentre(65), qv::Vector3(-3000 + 1.5f * 93.75f, 0, -3000 + 1.5f * 93.75f));
}

TEST(TileGrid, TablesAreAllocatedWhole) {
    const qv::TileGridArray<int> lists({-100, 0, -100}, {100, 0, 100});
    EXPECT_EQ(lists.tiles.size(), 65536u);
    EXPECT_EQ(lists.bounds.tileWidth, 200.0f / 256);

    qv::DynamicTrackTileTable<float> table;
    EXPECT_EQ(table.tiles.size(), 65536u);
    EXPECT_FALSE(table.tiles[123].flag);
    EXPECT_TRUE(table.pending.empty());
    table.setSampleOffsets(1, 2);
    EXPECT_EQ(table.sampleOffsets,
              (std::vector<qv::Vector3>{{0, 0, 0}, {-1, 0, -2}, {0, 0, -2}, {1, 0, -2}, {1, 0, 0}, {1, 0, 2}, {0, 0, 2},
                                      {-1, 0, 2}, {-1, 0, 0}}));
}

}  // namespace
