#pragma once
// A uniform grid of square cells over the ground plane, centred on the world origin, that
// files scene actors by their 64-bit guid under the world rectangle of their bounds, so
// that the actors near a point or overlapping a rectangle are found without walking them
// all. The first axis is world x, the second world z. Actors found everywhere live in a
// separate boundless list. Each actor names the container that enables it (0: none); a
// query returns only actors whose container is enabled or that belong to none.
// Not thread-safe: one grid is used from one thread at a time.

#include "qvCommon/PlanarGeometry.h"
#include "qvCommonMinimal/BaseException.h"

#include "Scene.pb.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

QV_DECLARE_EXCEPTION(WorldException, BaseException);

// One registration of an actor.
struct GridEntry {
    uint64_t actorId = 0;
    uint64_t containerId = 0;
    Rect2 rect;
};

class WorldGrid {
public:
    // size: extent along x and z (world units); the cells may reach past the high edges
    // since their counts are rounded up.
    WorldGrid(Vector2 size, float cellSize);

    // Files the actor in every cell its rectangle touches, or as boundless when the
    // rectangle covers the whole world. Throws WorldException when the id is already
    // filed in the cells.
    void addActor(uint64_t id, const Rect2& rect, uint64_t containerId);
    // Throws WorldException when the id is already in the boundless list.
    void addBoundlessActor(uint64_t id, uint64_t containerId);
    // The square around the sphere, seen from above.
    void addActorCircle(uint64_t id, const Vector3& centre, float radius, uint64_t containerId);
    // Cell registrations go first, then a boundless one. Reports the container the actor
    // was filed with. Throws WorldException (after a warning line) for an unknown id.
    void removeActor(uint64_t id, uint64_t& containerId);
    void removeActor(uint64_t id);
    // Moves the actor to a new rectangle, keeping its container. Throws WorldException for
    // an unknown id.
    void updateActor(uint64_t id, const Rect2& rect);
    void updateActorCircle(uint64_t id, const Vector3& centre, float radius);
    // The rectangle a cell-filed actor was given; empty for an unknown or boundless one.
    std::optional<Rect2> getActorRect(uint64_t id) const;

    // Actors whose rectangle holds the point (edges included), ascending; duplicates kept.
    // Outside the cells only the boundless actors answer.
    void queryPoint(Vector2 point, std::vector<uint64_t>& out) const;
    // Actors whose rectangle overlaps r with some area (touching an edge is not enough),
    // plus every boundless one; ascending, without duplicates.
    void queryRect(const Rect2& r, std::vector<uint64_t>& out) const;
    // Recomputes visible() at the point and what entered and left it since the last call.
    void updateObserver(Vector2 point);
    const std::vector<uint64_t>& visible() const { return visible_; }
    const std::vector<uint64_t>& entered() const { return entered_; }
    const std::vector<uint64_t>& left() const { return left_; }

    // Changes what later queries return; the cells are not touched.
    void enableContainer(uint64_t containerId);
    void disableContainer(uint64_t containerId);
    bool isContainerEnabled(const SceneActorData& actor) const;
    bool isContainerEnabled(uint64_t containerId) const;

    // Forgets every actor and the observer lists; the enabled containers stay.
    void clear();

    // Position of each actor in the list by guid, for findActorIndex.
    void buildActorIndex(const std::vector<SceneActorData>& actors);
    void buildActorIndex(const SceneData& scene);
    // -1 when absent or no index was built.
    int32_t findActorIndex(uint64_t id) const;

    static float defaultActiveDistance() { return 250.0f; }

    int32_t cellsAcross() const { return cellsAcross_; }
    int32_t cellsDown() const { return cellsDown_; }
    // Index (row x cellsAcross + column) of the cell under a point; empty past the cells.
    std::optional<int32_t> cellIndexAt(Vector2 point) const;

private:
    struct CellCoord {
        int64_t column = 0;
        int64_t row = 0;
    };
    // The in-range cells under a rectangle, as inclusive column and row ranges; empty
    // ranges (first > last) when it misses the cells or is reversed.
    struct CellSpan {
        int64_t firstColumn = 0;
        int64_t lastColumn = -1;
        int64_t firstRow = 0;
        int64_t lastRow = -1;
    };
    // An actor filed in the cells: the container and rectangle are kept here as well, so
    // an actor whose rectangle misses every cell still has them.
    struct ActorCells {
        uint64_t containerId = 0;
        Rect2 rect;
        std::vector<int32_t> cells;  // in the order they were filled
    };

    CellCoord cellOf(Vector2 point) const;
    bool inRange(const CellCoord& c) const;
    CellSpan cellSpanOf(const Rect2& r) const;
    int32_t indexOf(int64_t column, int64_t row) const;
    std::vector<GridEntry>::const_iterator findBoundless(uint64_t id) const;

    float width_;
    float height_;
    float cellSize_;
    int32_t cellsAcross_;
    int32_t cellsDown_;
    std::vector<GridEntry> boundless_;  // ascending by id
    std::map<uint64_t, ActorCells> actorCells_;
    std::vector<std::vector<GridEntry>> cells_;
    std::vector<uint64_t> enabledContainers_;  // ascending
    std::vector<uint64_t> visible_;
    std::vector<uint64_t> entered_;
    std::vector<uint64_t> left_;
    std::vector<std::pair<uint64_t, int32_t>> actorIndex_;  // ascending by id
};

}  // namespace qv
