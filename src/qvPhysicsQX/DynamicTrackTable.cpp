#include "qvPhysicsQX/DynamicTrackTable.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <algorithm>
#include <thread>

namespace qv {

namespace {

void pauseProcessor() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

DynamicTrackTableBuffer::DynamicTrackTableBuffer(const TileGridBounds& grid)
    : tables_{DynamicTrackTable(grid), DynamicTrackTable(grid), DynamicTrackTable(grid)} {}

void DynamicTrackTableBuffer::lock() {
    while (spinLock_.exchange(1, std::memory_order_acquire) != 0) pauseProcessor();
}

void DynamicTrackTableBuffer::unlock() { spinLock_.exchange(0, std::memory_order_release); }

void DynamicTrackTableBuffer::publish() {
    lock();
    // The reader has not taken the previous copy: it will skip it, so the new copy must
    // also list the tiles that copy finished, or the reader never learns they changed.
    if (readyIsFresh_) {
        auto& dirty = writeTable().dirtyTiles;
        for (int32_t tile : tables_[readySlot_.load(std::memory_order_relaxed)].dirtyTiles) {
            if (std::find(dirty.begin(), dirty.end(), tile) == dirty.end()) dirty.push_back(tile);
        }
    }
    writeSlot_.store(readySlot_.exchange(writeSlot_.load(std::memory_order_relaxed), std::memory_order_relaxed),
                     std::memory_order_relaxed);
    readyIsFresh_ = true;
    unlock();
}

void DynamicTrackTableBuffer::advanceReader() {
    // The reader has taken in the tiles its copy listed; the writer will refill the list
    // when the copy comes back to it.
    readTable().dirtyTiles.clear();
    lock();
    if (readyIsFresh_) {
        readSlot_.store(readySlot_.exchange(readSlot_.load(std::memory_order_relaxed), std::memory_order_relaxed),
                        std::memory_order_relaxed);
        readyIsFresh_ = false;
    }
    unlock();
}

void DynamicTrackHeights::buildProbeOffsets(float a, float b) {
    probeOffsets = {{0.0f, 0.0f, 0.0f}, {-a, 0.0f, -b}, {0.0f, 0.0f, -b}, {a, 0.0f, -b}, {a, 0.0f, 0.0f},
                    {a, 0.0f, b},       {0.0f, 0.0f, b}, {-a, 0.0f, b},  {-a, 0.0f, 0.0f}};
}

void DynamicTrackHeights::setHeight(int32_t tile, int32_t patch, float height) {
    if (!isValidTile(tile) || !isValidCell(patch)) return;
    auto& samples = tiles[static_cast<size_t>(tile)];
    if (samples.empty()) {
        samples.resize(kCellCount);
        tileIndex.push_back(tile);
    }
    auto& sample = samples[static_cast<size_t>(patch)];
    if (!sample.height) sample.height = std::make_shared<float>(height);
}

bool DynamicTrackHeights::hasHeight(int32_t tile, int32_t patch) const {
    if (!isValidTile(tile) || !isValidCell(patch)) return false;
    const auto& samples = tiles[static_cast<size_t>(tile)];
    return !samples.empty() && samples[static_cast<size_t>(patch)].height != nullptr;
}

}  // namespace qv
