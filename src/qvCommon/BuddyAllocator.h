#pragma once
// Power-of-two blocks of an address range that split on demand and merge with their
// buddies when freed. Pure bookkeeping: the managed memory is never touched. A base of 0
// makes it an offset allocator. Not thread-safe: the owner serialises every call.
//
// A block of level L is minimum * 2^L bytes; block i of level L covers offsets
// [i, i + 1) * minimum * 2^L, its buddy is block i ^ 1, and blocks 2p and 2p + 1 of level L
// are the halves of block p of level L + 1.

#include <cstdint>
#include <vector>

namespace qv {

class BuddyAllocator {
public:
    // Throws AllocatorException when the minimum is 0 or above the total size, or when the
    // range holds 2^31 minimum units or more. A tail shorter than the minimum is never used.
    BuddyAllocator(uint64_t base, uint64_t totalSize, uint64_t minimumAllocation);

    // base + offset of a block of at least size bytes; throws AllocatorException when no
    // block that large is free, leaving everything as it was.
    uint64_t allocate(uint64_t size);

    // Frees the block that starts in the address's minimum unit. Throws AllocatorException
    // when no live block starts there (double free), std::out_of_range beyond the range.
    void free(uint64_t address);

    bool canAllocate(uint64_t size) const;

    uint64_t getTotalSize() const { return totalSize_; }
    uint64_t getUsed() const { return used_; }
    int32_t getTopLevel() const { return topLevel_; }

private:
    static constexpr uint8_t kNoAllocation = 255;

    uint64_t blockSize(int32_t level) const { return minimum_ << level; }
    // Smallest level whose block holds size bytes, or topLevel_ + 1 when none does.
    int32_t levelFor(uint64_t size) const;
    int32_t takeBlock(int32_t level);
    void returnBlock(int32_t index, int32_t level);

    uint64_t base_;
    uint64_t totalSize_;
    uint64_t minimum_;
    int32_t topLevel_ = 0;
    uint64_t used_ = 0;
    std::vector<std::vector<int32_t>> freeLists_;  // per level; the last entry goes out first
    std::vector<uint8_t> levelMap_;                // per minimum unit: level of the block starting there
};

}  // namespace qv
