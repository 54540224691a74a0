#pragma once
// The dynamic track's grid of patches as published to readers, the triple buffer that hands
// the copies from the physics thread to one reader thread, and the surface heights per patch.

#include "qvCommon/MathTypes.h"
#include "qvCommon/TileGrid.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

struct DynamicTrackPatch {
    float rubber = 0.0f;   // 0 .. 1
    float wetness = 0.0f;  // 0 .. 1 (0.225 .. 1.5 as a factor in the factor map)
    float marbles = 0.0f;  // 0 .. 1

    bool operator==(const DynamicTrackPatch&) const = default;
};

// A tile in use holds exactly kCellCount patches; one not in use holds none.
using DynamicTrackPatchTiles = std::vector<std::vector<DynamicTrackPatch>>;

// One published copy of the grid.
struct DynamicTrackTable {
    TileGridBounds bounds;  // extents, tile sizes and corners, m
    DynamicTrackPatchTiles tiles = DynamicTrackPatchTiles(kTileCount);
    std::vector<int32_t> dirtyTiles;   // tiles completed by the batch written into this copy
    std::vector<int32_t> activeTiles;  // tiles in use, in the order they came into use

    DynamicTrackTable() = default;
    explicit DynamicTrackTable(const TileGridBounds& grid) : bounds(grid) {}

    float patchWidth() const { return bounds.tileWidth * kGridCellFactor; }  // m
    float patchDepth() const { return bounds.tileDepth * kGridCellFactor; }  // m

    // -1 off the grid.
    int32_t tileIndexOf(const Vector3& point) const { return bounds.tileIndexOf(point); }
    int32_t patchIndexOf(const Vector3& point) const { return bounds.cellIndexOf(point); }
    Vector3 patchCentre(int32_t tile, int32_t patch) const { return bounds.cellCentre(tile, patch); }

    bool hasTile(int32_t tile) const { return isValidTile(tile) && !tiles[static_cast<size_t>(tile)].empty(); }
};

// Three copies of the table: the physics thread writes one, one waits as the latest finished
// copy and the reader uses the third. Slot indices move only under a spin lock.
class DynamicTrackTableBuffer {
public:
    explicit DynamicTrackTableBuffer(const TileGridBounds& grid);

    DynamicTrackTable& writeTable() { return tables_[writeSlot_.load(std::memory_order_relaxed)]; }
    const DynamicTrackTable& writeTable() const { return tables_[writeSlot_.load(std::memory_order_relaxed)]; }
    DynamicTrackTable& readTable() { return tables_[readSlot_.load(std::memory_order_relaxed)]; }
    // All three copies, for loading a state into each of them.
    std::array<DynamicTrackTable, 3>& allTables() { return tables_; }

    // Writer: the written copy becomes the latest one. Its dirty list also takes in that of
    // a copy published earlier that the reader never took.
    void publish();
    // Reader: takes the latest copy when one was published since the last call, else keeps
    // its copy. Swapping anyway would give the reader back the older copy it gave up.
    void advanceReader();

    uint32_t writeSlot() const { return writeSlot_.load(std::memory_order_relaxed); }
    uint32_t readySlot() const { return readySlot_.load(std::memory_order_relaxed); }
    uint32_t readSlot() const { return readSlot_.load(std::memory_order_relaxed); }

private:
    void lock();
    void unlock();

    std::array<DynamicTrackTable, 3> tables_;
    std::atomic<uint32_t> writeSlot_{0};
    std::atomic<uint32_t> readySlot_{1};
    std::atomic<uint32_t> readSlot_{2};
    std::atomic<uint32_t> spinLock_{0};
    bool readyIsFresh_ = false;  // guarded by spinLock_
};

struct DynamicTrackHeightSample {
    std::shared_ptr<float> height;  // m; null while no height is stored
    bool scanned = false;
};

// Surface heights under the patches, found by tyre contacts and the surface scan.
struct DynamicTrackHeights {
    std::vector<std::vector<DynamicTrackHeightSample>> tiles =
        std::vector<std::vector<DynamicTrackHeightSample>>(kTileCount);
    std::vector<int32_t> tileIndex;  // tiles that received samples, in the order they first did
    std::vector<Vector3> probeOffsets;

    // The patch itself, then its eight neighbours one patch away, from (-a, -b) around.
    void buildProbeOffsets(float a, float b);
    // Stores the height unless the patch has one (the first height wins); gives the tile
    // its samples first when it has none. Invalid indices store nothing.
    void setHeight(int32_t tile, int32_t patch, float height);
    bool hasHeight(int32_t tile, int32_t patch) const;
};

}  // namespace qv
