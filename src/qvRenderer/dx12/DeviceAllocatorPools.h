#pragma once
// The pool layouts of the device allocator: (element size, element count) pairs in the
// order a pool allocator lays its pools out from its base.

#include <array>
#include <cstdint>
#include <utility>

namespace qv {

using PoolSizeDefinition = std::pair<uint64_t, uint64_t>;  // element size, element count

namespace detail {

template <std::size_t N>
constexpr uint64_t poolsTotalSize(const std::array<PoolSizeDefinition, N>& pools) {
    uint64_t total = 0;
    for (const auto& [size, count] : pools) total += size * count;
    return total;
}

}  // namespace detail

// The index pool that starts at index 0.
inline constexpr std::array<PoolSizeDefinition, 2> kFirstIndexPoolSizes = {{{1, 81920}, {16, 24576}}};
// The two index pools that follow it.
inline constexpr std::array<PoolSizeDefinition, 2> kFollowingIndexPoolSizes = {{{1, 65536}, {16, 4096}}};
// The agglomerated heap created after the instances pool.
inline constexpr std::array<PoolSizeDefinition, 3> kAgglomeratedHeapPoolSizes = {
    {{256, 4096}, {2048, 4096}, {4096, 8192}}};
inline constexpr uint64_t kAgglomeratedHeapSize = 42991616;  // bytes

inline constexpr uint64_t kSecondIndexPoolStart = detail::poolsTotalSize(kFirstIndexPoolSizes);
inline constexpr uint64_t kThirdIndexPoolStart =
    kSecondIndexPoolStart + detail::poolsTotalSize(kFollowingIndexPoolSizes);

static_assert(kSecondIndexPoolStart == 475136);
static_assert(kThirdIndexPoolStart == 606208);
static_assert(detail::poolsTotalSize(kAgglomeratedHeapPoolSizes) == kAgglomeratedHeapSize,
              "the heap is exactly as large as its pools");

}  // namespace qv
