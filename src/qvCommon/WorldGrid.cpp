#include "qvCommon/WorldGrid.h"

#include "qvCommonMinimal/Log.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace qv {

namespace {

// Cell coordinates are computed in 64 bits from a clamped float, so a far-off or NaN
// coordinate is simply out of range instead of an undefined conversion.
int64_t truncatedCoordinate(float value) {
    constexpr float kLimit = 1.0e12f;
    if (std::isnan(value)) return -static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

bool containerPasses(const std::vector<uint64_t>& enabled, uint64_t containerId) {
    return containerId == 0 || std::binary_search(enabled.begin(), enabled.end(), containerId);
}

bool overlaps(const Rect2& a, const Rect2& b) {
    const Rect2 both = rectIntersection(a, b);
    return both.max.x - both.min.x > 0.0f && both.max.y - both.min.y > 0.0f;
}

}  // namespace

WorldGrid::WorldGrid(Vector2 size, float cellSize)
    : width_(size.x),
      height_(size.y),
      cellSize_(cellSize),
      cellsAcross_(static_cast<int32_t>(std::ceil(size.x / cellSize))),
      cellsDown_(static_cast<int32_t>(std::ceil(size.y / cellSize))),
      cells_(static_cast<size_t>(cellsAcross_) * static_cast<size_t>(cellsDown_)) {}

WorldGrid::CellCoord WorldGrid::cellOf(Vector2 point) const {
    return {truncatedCoordinate((width_ / 2.0f + point.x) / cellSize_),
            truncatedCoordinate((height_ / 2.0f + point.y) / cellSize_)};
}

bool WorldGrid::inRange(const CellCoord& c) const {
    return c.column >= 0 && c.column < cellsAcross_ && c.row >= 0 && c.row < cellsDown_;
}

int32_t WorldGrid::indexOf(int64_t column, int64_t row) const {
    return static_cast<int32_t>(row * cellsAcross_ + column);
}

WorldGrid::CellSpan WorldGrid::cellSpanOf(const Rect2& r) const {
    const CellCoord low = cellOf(r.min);
    const CellCoord high = cellOf(r.max);
    return {std::max<int64_t>(low.column, 0), std::min<int64_t>(high.column, cellsAcross_ - 1),
            std::max<int64_t>(low.row, 0), std::min<int64_t>(high.row, cellsDown_ - 1)};
}

std::optional<int32_t> WorldGrid::cellIndexAt(Vector2 point) const {
    const CellCoord c = cellOf(point);
    if (!inRange(c)) return std::nullopt;
    return indexOf(c.column, c.row);
}

std::vector<GridEntry>::const_iterator WorldGrid::findBoundless(uint64_t id) const {
    auto it = std::lower_bound(boundless_.begin(), boundless_.end(), id,
                               [](const GridEntry& entry, uint64_t key) { return entry.actorId < key; });
    return it != boundless_.end() && it->actorId == id ? it : boundless_.end();
}

void WorldGrid::addActor(uint64_t id, const Rect2& rect, uint64_t containerId) {
    if (rectContains(rect, {-width_ / 2.0f, -height_ / 2.0f}) && rectContains(rect, {width_ / 2.0f, height_ / 2.0f})) {
        addBoundlessActor(id, containerId);
        return;
    }
    if (actorCells_.contains(id)) {
        throw WorldException("Trying to add an actor that is already in the world\nGuid: " + std::to_string(id));
    }
    ActorCells& actor = actorCells_[id];
    actor.containerId = containerId;
    actor.rect = rect;
    const CellSpan span = cellSpanOf(rect);
    const int64_t columns = std::max<int64_t>(span.lastColumn - span.firstColumn + 1, 0);
    const int64_t rows = std::max<int64_t>(span.lastRow - span.firstRow + 1, 0);
    actor.cells.reserve(static_cast<size_t>(columns * rows));
    for (int64_t column = span.firstColumn; column <= span.lastColumn; ++column) {
        for (int64_t row = span.firstRow; row <= span.lastRow; ++row) {
            const int32_t index = indexOf(column, row);
            cells_[static_cast<size_t>(index)].push_back({id, containerId, rect});
            actor.cells.push_back(index);
        }
    }
}

void WorldGrid::addBoundlessActor(uint64_t id, uint64_t containerId) {
    if (findBoundless(id) != boundless_.end()) {
        throw WorldException("Trying to add a boundless actor that is already in the world\nGuid: " +
                             std::to_string(id));
    }
    boundless_.push_back({id, containerId, kEmptyRect2});
    std::sort(boundless_.begin(), boundless_.end(),
              [](const GridEntry& a, const GridEntry& b) { return a.actorId < b.actorId; });
}

void WorldGrid::addActorCircle(uint64_t id, const Vector3& centre, float radius, uint64_t containerId) {
    addActor(id, {{centre.x - radius, centre.z - radius}, {centre.x + radius, centre.z + radius}}, containerId);
}

void WorldGrid::removeActor(uint64_t id) {
    uint64_t ignored = 0;
    removeActor(id, ignored);
}

void WorldGrid::removeActor(uint64_t id, uint64_t& containerId) {
    auto actor = actorCells_.find(id);
    if (actor == actorCells_.end()) {
        auto entry = findBoundless(id);
        if (entry != boundless_.end()) {
            containerId = entry->containerId;
            boundless_.erase(entry);
            return;
        }
        const char* message = "Trying to remove an actor that is not in the world";
        getCategoryLogger(LogCategory::gameplay)->warn(message);
        throw WorldException(message);
    }
    for (int32_t index : actor->second.cells) {
        std::vector<GridEntry>& cell = cells_[static_cast<size_t>(index)];
        auto entry = std::find_if(cell.begin(), cell.end(), [id](const GridEntry& e) { return e.actorId == id; });
        if (entry != cell.end()) cell.erase(entry);
    }
    containerId = actor->second.containerId;
    actorCells_.erase(actor);
}

void WorldGrid::updateActor(uint64_t id, const Rect2& rect) {
    if (!actorCells_.contains(id) && findBoundless(id) == boundless_.end()) {
        throw WorldException("Trying to update an actor that is not in the world");
    }
    uint64_t containerId = 0;
    removeActor(id, containerId);
    addActor(id, rect, containerId);
}

void WorldGrid::updateActorCircle(uint64_t id, const Vector3& centre, float radius) {
    updateActor(id, {{centre.x - radius, centre.z - radius}, {centre.x + radius, centre.z + radius}});
}

std::optional<Rect2> WorldGrid::getActorRect(uint64_t id) const {
    auto actor = actorCells_.find(id);
    if (actor == actorCells_.end()) return std::nullopt;
    return actor->second.rect;
}

void WorldGrid::queryPoint(Vector2 point, std::vector<uint64_t>& out) const {
    out.clear();
    const CellCoord c = cellOf(point);
    const std::vector<GridEntry>* cell = inRange(c) ? &cells_[static_cast<size_t>(indexOf(c.column, c.row))] : nullptr;
    out.reserve(boundless_.size() + (cell ? cell->size() : 0));
    if (cell) {
        for (const GridEntry& entry : *cell) {
            if (containerPasses(enabledContainers_, entry.containerId) && rectContains(entry.rect, point)) {
                out.push_back(entry.actorId);
            }
        }
    }
    for (const GridEntry& entry : boundless_) {
        if (containerPasses(enabledContainers_, entry.containerId)) out.push_back(entry.actorId);
    }
    std::sort(out.begin(), out.end());
}

void WorldGrid::queryRect(const Rect2& r, std::vector<uint64_t>& out) const {
    out.clear();
    const CellSpan span = cellSpanOf(r);
    for (int64_t column = span.firstColumn; column <= span.lastColumn; ++column) {
        for (int64_t row = span.firstRow; row <= span.lastRow; ++row) {
            for (const GridEntry& entry : cells_[static_cast<size_t>(indexOf(column, row))]) {
                if (containerPasses(enabledContainers_, entry.containerId) && overlaps(entry.rect, r)) {
                    out.push_back(entry.actorId);
                }
            }
        }
    }
    for (const GridEntry& entry : boundless_) {
        if (containerPasses(enabledContainers_, entry.containerId)) out.push_back(entry.actorId);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void WorldGrid::updateObserver(Vector2 point) {
    const std::vector<uint64_t> old = std::move(visible_);
    visible_.clear();
    queryPoint(point, visible_);
    entered_.clear();
    left_.clear();
    std::set_difference(visible_.begin(), visible_.end(), old.begin(), old.end(), std::back_inserter(entered_));
    std::set_difference(old.begin(), old.end(), visible_.begin(), visible_.end(), std::back_inserter(left_));
}

void WorldGrid::enableContainer(uint64_t containerId) {
    if (std::find(enabledContainers_.begin(), enabledContainers_.end(), containerId) != enabledContainers_.end()) {
        return;
    }
    enabledContainers_.push_back(containerId);
    getCategoryLogger(LogCategory::gameplay)->info("[WorldGrid] Enabled Container {}", containerId);
    std::sort(enabledContainers_.begin(), enabledContainers_.end());
}

void WorldGrid::disableContainer(uint64_t containerId) {
    auto it = std::find(enabledContainers_.begin(), enabledContainers_.end(), containerId);
    if (it == enabledContainers_.end()) return;
    getCategoryLogger(LogCategory::gameplay)->info("[WorldGrid] Disabled Container {}", containerId);
    enabledContainers_.erase(it);
}

bool WorldGrid::isContainerEnabled(const SceneActorData& actor) const {
    return isContainerEnabled(actor.enabling_container_guid());
}

bool WorldGrid::isContainerEnabled(uint64_t containerId) const {
    return containerPasses(enabledContainers_, containerId);
}

void WorldGrid::clear() {
    cells_.assign(static_cast<size_t>(cellsAcross_) * static_cast<size_t>(cellsDown_), {});
    boundless_.clear();
    actorCells_.clear();
    visible_.clear();
    entered_.clear();
    left_.clear();
}

void WorldGrid::buildActorIndex(const std::vector<SceneActorData>& actors) {
    actorIndex_.reserve(200000);
    actorIndex_.clear();
    for (size_t i = 0; i < actors.size(); ++i) actorIndex_.emplace_back(actors[i].guid(), static_cast<int32_t>(i));
    std::sort(actorIndex_.begin(), actorIndex_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

void WorldGrid::buildActorIndex(const SceneData& scene) {
    actorIndex_.reserve(200000);
    actorIndex_.clear();
    for (int i = 0; i < scene.scene_actors_size(); ++i) actorIndex_.emplace_back(scene.scene_actors(i).guid(), i);
    std::sort(actorIndex_.begin(), actorIndex_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

int32_t WorldGrid::findActorIndex(uint64_t id) const {
    auto it = std::lower_bound(actorIndex_.begin(), actorIndex_.end(), id,
                               [](const auto& entry, uint64_t key) { return entry.first < key; });
    if (it == actorIndex_.end() || it->first != id) return -1;
    return it->second;
}

}  // namespace qv
