#include "qvCommon/PoolAllocator.h"

#include "qvCommon/AllocatorException.h"
#include "qvCommon/AtomicMaximum.h"

#include <limits>
#include <numeric>

namespace qv {

struct PoolAllocator::Pool {
    static constexpr size_t kInitialQueueCapacity = 1024;

    Pool(uint64_t elementSize, uint64_t elementCount, uint64_t begin)
        : elementSize(elementSize),
          elementCount(elementCount),
          begin(begin),
          end(begin + elementSize * elementCount),
          live(elementCount),
          freeIndexes(kInitialQueueCapacity) {}

    uint64_t elementSize;
    uint64_t elementCount;
    uint64_t begin;
    uint64_t end;
    std::atomic<int64_t> allocated{0};
    std::atomic<int64_t> peakAllocated{0};
    // One mark per element, so that freeing an element twice cannot hand it out twice.
    std::vector<std::atomic<bool>> live;
    moodycamel::ConcurrentQueue<int32_t> freeIndexes;
};

PoolAllocator::PoolAllocator(uint64_t base, const std::vector<std::pair<uint64_t, uint64_t>>& poolSizes)
    : base_(base) {
    if (poolSizes.size() > static_cast<size_t>(kMaxPools)) {
        throw AllocatorException("Trying to define too many pool sizes");
    }
    uint64_t begin = base_;
    for (const auto& [elementSize, elementCount] : poolSizes) {
        if (elementSize == 0) throw AllocatorException("Pool element size must not be zero");
        if (elementCount > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            throw AllocatorException("Pool element count does not fit an element index");
        }
        if (elementCount != 0 && elementSize > (std::numeric_limits<uint64_t>::max() - begin) / elementCount) {
            throw AllocatorException("Pools reach beyond the address range");
        }
        auto pool = std::make_unique<Pool>(elementSize, elementCount, begin);
        // A fresh pool hands out its elements from the lowest address up.
        std::vector<int32_t> indexes(elementCount);
        std::iota(indexes.begin(), indexes.end(), 0);
        if (!pool->freeIndexes.enqueue_bulk(indexes.begin(), indexes.size())) {
            throw AllocatorException("Cannot fill the free list of a pool");
        }
        begin = pool->end;
        totalSize_ += elementSize * elementCount;
        pools_.push_back(std::move(pool));
    }
}

PoolAllocator::~PoolAllocator() = default;

PoolAllocator::Pool* PoolAllocator::poolFor(uint64_t size) const {
    for (const auto& pool : pools_) {
        if (pool->elementSize >= size) return pool.get();
    }
    return nullptr;
}

std::optional<uint64_t> PoolAllocator::takeElement(Pool& pool) {
    int32_t index = 0;
    if (!pool.freeIndexes.try_dequeue(index)) return std::nullopt;
    pool.live[static_cast<size_t>(index)].store(true, std::memory_order_relaxed);
    storeMaximum(peakUsed_, used_.fetch_add(pool.elementSize, std::memory_order_relaxed) + pool.elementSize);
    storeMaximum(pool.peakAllocated, pool.allocated.fetch_add(1, std::memory_order_relaxed) + 1);
    return pool.begin + static_cast<uint64_t>(index) * pool.elementSize;
}

uint64_t PoolAllocator::allocate(uint64_t size) {
    Pool* pool = poolFor(size);
    if (!pool) throw AllocatorException("No pool size suitable for requested size");
    const auto address = takeElement(*pool);
    if (!address) throw AllocatorException("No more free elements in pool");
    return *address;
}

std::optional<uint64_t> PoolAllocator::tryAllocate(uint64_t size) {
    Pool* pool = poolFor(size);
    if (!pool) return std::nullopt;
    return takeElement(*pool);
}

void PoolAllocator::free(uint64_t address) {
    Pool* owner = nullptr;
    for (const auto& pool : pools_) {
        if (pool->begin <= address && address < pool->end) {
            owner = pool.get();
            break;
        }
    }
    if (!owner) throw AllocatorException("No pool size suitable for requested size");

    const auto index = static_cast<int32_t>((address - owner->begin) / owner->elementSize);
    // Only the free that clears the mark may queue the index again.
    auto& live = owner->live[static_cast<size_t>(index)];
    if (!live.exchange(false, std::memory_order_relaxed)) {
        throw AllocatorException("Cannot free a pool element - most likely a double deletion");
    }
    if (!owner->freeIndexes.enqueue(index)) {
        live.store(true, std::memory_order_relaxed);  // still handed out, so a later free may retry
        throw AllocatorException("Cannot free a pool element - most likely a double deletion");
    }
    owner->allocated.fetch_sub(1, std::memory_order_relaxed);
    used_.fetch_sub(owner->elementSize, std::memory_order_relaxed);
}

}  // namespace qv
