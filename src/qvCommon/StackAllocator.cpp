#include "qvCommon/StackAllocator.h"

#include "qvCommon/AllocatorException.h"

#include <limits>

namespace qv {

uint64_t StackAllocator::allocate(uint64_t size) {
    // A compare-and-swap rather than a fetch-add: the offset saturates instead of wrapping, so
    // a huge failed request can never bring it back below ranges already handed out.
    uint64_t old = offset_.load(std::memory_order_relaxed);
    uint64_t advanced = 0;
    do {
        const uint64_t room = std::numeric_limits<uint64_t>::max() - old;
        advanced = size > room ? std::numeric_limits<uint64_t>::max() : old + size;
    } while (!offset_.compare_exchange_weak(old, advanced, std::memory_order_relaxed));

    if (advanced >= capacity_) throw AllocatorException("Stack allocator is out of memory");
    return base_ + old;
}

}  // namespace qv
