#pragma once
// Up to sixteen pools of fixed-size elements laid out one after another from a base
// address. Pure bookkeeping: the managed memory is never touched. A single pool of
// one-unit elements at base 0 makes an index allocator. allocate, tryAllocate, free and
// the counters may be used from any number of threads without a lock.

#include <concurrentqueue/concurrentqueue.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

class PoolAllocator {
public:
    static constexpr int32_t kMaxPools = 16;

    // Pools in the given order of (element size in bytes, element count). Throws
    // AllocatorException for more than 16 pools, an element size of 0 or a count that does
    // not fit a 32-bit index.
    PoolAllocator(uint64_t base, const std::vector<std::pair<uint64_t, uint64_t>>& poolSizes);
    ~PoolAllocator();

    PoolAllocator(const PoolAllocator&) = delete;
    PoolAllocator& operator=(const PoolAllocator&) = delete;

    // An element of the first pool (in definition order) whose elements hold size bytes.
    // Throws AllocatorException when no pool fits or that pool is exhausted; larger pools
    // are not tried.
    uint64_t allocate(uint64_t size);
    // The same, but empty instead of throwing, with nothing changed.
    std::optional<uint64_t> tryAllocate(uint64_t size);

    // Frees the element the address lies in. Throws AllocatorException when the address is in
    // no pool, or when the element is not handed out (a double free).
    void free(uint64_t address);

    uint64_t getUsed() const { return used_.load(std::memory_order_relaxed); }
    uint64_t getPeakUsed() const { return peakUsed_.load(std::memory_order_relaxed); }
    uint64_t getTotalSize() const { return totalSize_; }
    int32_t getPoolCount() const { return static_cast<int32_t>(pools_.size()); }

private:
    struct Pool;

    Pool* poolFor(uint64_t size) const;
    std::optional<uint64_t> takeElement(Pool& pool);

    uint64_t base_;
    uint64_t totalSize_ = 0;
    std::atomic<uint64_t> used_{0};
    std::atomic<uint64_t> peakUsed_{0};
    std::vector<std::unique_ptr<Pool>> pools_;
};

}  // namespace qv
