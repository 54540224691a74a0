#pragma once
// Raising a shared peak counter without a lock.

#include <atomic>

namespace qv {

// Raises counter to value when value is larger; a concurrent larger value is kept.
template <typename T>
void storeMaximum(std::atomic<T>& counter, T value) {
    T current = counter.load(std::memory_order_relaxed);
    while (current < value && !counter.compare_exchange_weak(current, value, std::memory_order_relaxed)) {
    }
}

}  // namespace qv
