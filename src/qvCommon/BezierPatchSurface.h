#pragma once
// A road surface made of patches: each the strip between two cubic Bezier edges, bounded by
// a start and an end line and a circle, with bands across its width (kerb-like strips). A
// uniform cell grid lists the patches that may cover each cell. Queries follow one moving
// point and report where it lies in the patches under it, the surface height and a bump.
// At most 100 patches are held sampled at once, replaced least recently used first.

#include "qvCommon/MathTypes.h"
#include "qvCommon/TrackLayoutBezier.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace qv {

class QvBinaryWriter;

// 20 bytes in the patch file.
struct PatchStrip {
    int32_t firstSide = 0;   // 0 measures from edge 1, otherwise from edge 2
    int32_t secondSide = 0;  // the same for the second offset
    float firstOffset = 0.0f;   // m
    float secondOffset = 0.0f;  // m
    int32_t profile = 0;        // 0 rounded bump, 1 and 2 flat bands of lower intensity
};
static_assert(sizeof(PatchStrip) == 20, "strips are read as stored");

struct BezierPatch {
    float centreX = 0.0f;  // bounding circle in the plane
    float centreZ = 0.0f;
    float radius = 0.0f;  // m
    PlanarLine startLine;
    PlanarLine endLine;
    int32_t cacheSlot = -1;  // slot holding the samples, -1 when not sampled
    uint8_t attribute = 0;   // copied into query results; not stored in the file
    std::array<Vector4, 8> controlPoints{};  // edge 1 P0..P3, then edge 2 P0..P3
    std::vector<PatchStrip> strips;
    std::array<int32_t, 2> extraAttributes{};  // copied into query results; not stored in the file
};

// Cell (cx, cz) = (floor(x / cellSize + halfColumns), floor(z / cellSize + halfRows)) has
// index cx + columns * cz: the grid is centred on the world origin.
struct PatchCellGrid {
    float cellSize = 0.0f;  // m
    float halfColumns = 0.0f;
    float halfRows = 0.0f;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t lastCellIndex = -1;
    std::vector<std::vector<int32_t>> cells;
};

struct PatchSampleSlot {
    static constexpr int32_t kSampleCount = 17;
    int32_t age = 10000;
    int32_t patchIndex = -1;  // -1 when free
    std::array<TrackLayoutSample, kSampleCount> samples{};
};

// One candidate patch of a query.
struct SurfaceQueryHit {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float planeX = 0.0f;
    float planeZ = 0.0f;
    bool hit = false;
    float clearance = 0.0f;  // m the query may move before the patch is tested again
    int32_t patchIndex = -1;
    int32_t cacheSlot = -1;
    int32_t currentSample = 0;
    float along = 0.0f;   // 0..1 over the whole patch
    float across = 0.0f;  // 0 on edge 1, 1 on edge 2
    float edge1Distance = 0.0f;
    float edge2Distance = 0.0f;
    float height = 0.0f;  // m, interpolated surface height
    uint8_t attribute = 0;
    std::array<int32_t, 2> extraAttributes{};
};

struct SurfaceQuery {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32_t currentCell = -1;  // -1: none yet, or outside the grid
    std::vector<SurfaceQueryHit> candidates;
    int32_t hitCount = 0;
    float bumpHeight = 0.0f;     // m; kept when no strip matches
    float bumpIntensity = 0.0f;  // kept when no strip matches

    // Moves the query; every candidate's clearance shrinks by the 3-D distance moved.
    void moveQuery(const Vector3& position);
};

// A query that also carries a pair of ids set together with its position.
struct IdentifiedSurfaceQuery : SurfaceQuery {
    std::array<int32_t, 2> ids{};

    void moveQuery(const Vector3& position, int32_t first, int32_t second);
};

class BezierPatchSurface {
public:
    static constexpr int32_t kSlotCount = 100;

    BezierPatchSurface();

    // Appends the file's patches and reads its grid. False, with nothing changed, when the
    // file does not open. Throws DataException, with nothing changed, when a count is negative
    // or larger than the bytes left, the file ends early, the grid's last cell index does not
    // match its size, or a cell lists a patch that does not exist.
    bool load(const std::filesystem::path& path);
    // The file layout: a patch, and the grid with its cells.
    void writePatch(QvBinaryWriter& file, const BezierPatch& patch) const;
    void writeGrid(QvBinaryWriter& file) const;

    void initGrid(float cellSize, int32_t columns, int32_t rows);
    void addPatch(const BezierPatch& patch);
    void clearPatches();
    // Files every patch in the cells its bounding square touches; the surface is usable then.
    void rebuildGrid();
    void insertSquare(float x, float z, float r, int32_t patchIndex);
    // Cell index of a plane point, -1 outside the grid.
    int32_t cellIndexOf(float x, float z) const;
    // The list of cell min(index, last) compared unsigned; empty when the grid has no cells.
    std::vector<int32_t> cellContents(int32_t index) const;
    void initSlots();
    int32_t slotCount() const { return kSlotCount; }

    void samplePatch(int32_t patchIndex, int32_t slot);
    int32_t oldestSlot() const;
    bool enterPatch(SurfaceQueryHit& candidate);
    bool locateInPatch(SurfaceQueryHit& candidate);

    void updateQuery(SurfaceQuery& query);
    // Places the query at origin + direction * (now - timeOfOrigin) and updates it; true
    // when it lies on some patch.
    bool queryAlongRay(SurfaceQuery& query, const Vector3d& origin, const Vector3d& direction, double timeOfOrigin,
                       double now);

    const std::vector<BezierPatch>& getPatches() const { return patches_; }
    const PatchCellGrid& getGrid() const { return grid_; }
    const PatchSampleSlot& getSlot(int32_t slot) const { return slots_[static_cast<size_t>(slot)]; }
    bool isLoaded() const { return loaded_; }
    bool havePatchesChanged() const { return patchesChanged_; }

private:
    std::vector<BezierPatch> patches_;
    PatchCellGrid grid_;
    std::vector<PatchSampleSlot> slots_;
    bool patchesChanged_ = false;
    bool loaded_ = false;
};

}  // namespace qv
