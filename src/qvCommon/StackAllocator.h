#pragma once
// A linear allocator over an address range that only grows until it is reset. Pure
// bookkeeping: the managed memory is never touched. allocate, reset and getUsed are single
// atomic operations; whether a reset may overlap allocations is the owner's business.

#include <atomic>
#include <cstdint>

namespace qv {

class StackAllocator {
public:
    StackAllocator(uint64_t base, uint64_t capacity) : base_(base), capacity_(capacity) {}

    // base + the previous offset, packed back to back without alignment. Throws
    // AllocatorException when the request reaches the capacity (so the last byte is never
    // handed out); the offset keeps the failed advance, so later requests fail until reset.
    uint64_t allocate(uint64_t size);

    void reset() { offset_.exchange(0, std::memory_order_relaxed); }

    uint64_t getUsed() const { return offset_.load(std::memory_order_relaxed); }
    uint64_t getCapacity() const { return capacity_; }

private:
    uint64_t base_;
    uint64_t capacity_;
    std::atomic<uint64_t> offset_{0};
};

}  // namespace qv
