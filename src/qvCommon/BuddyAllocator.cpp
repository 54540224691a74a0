#include "qvCommon/BuddyAllocator.h"

#include "qvCommon/AllocatorException.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace qv {

namespace {

// Block indexes and the level map are 32-bit quantities.
constexpr uint64_t kMaxUnits = uint64_t{1} << 31;

}  // namespace

BuddyAllocator::BuddyAllocator(uint64_t base, uint64_t totalSize, uint64_t minimumAllocation)
    : base_(base), totalSize_(totalSize), minimum_(minimumAllocation) {
    if (minimum_ == 0) throw AllocatorException("Minimum allocation for buddy allocation must not be zero");
    if (minimum_ > totalSize_) {
        throw AllocatorException("Minimum allocation for buddy allocation is bigger than entire memory size");
    }
    const uint64_t units = totalSize_ / minimum_;
    if (units >= kMaxUnits) throw AllocatorException("Buddy allocator range holds too many minimum units");

    topLevel_ = static_cast<int32_t>(std::bit_width(units)) - 1;
    freeLists_.resize(static_cast<size_t>(topLevel_) + 1);
    for (int32_t level = 0; level <= topLevel_; ++level) freeLists_[level].reserve(units >> level);

    // The binary decomposition of the range, largest block first at the lowest offset.
    uint64_t cursor = 0;  // in minimum units
    for (int32_t level = topLevel_; level >= 0; --level) {
        const uint64_t blockUnits = uint64_t{1} << level;
        if (cursor + blockUnits <= units) {
            freeLists_[level].push_back(static_cast<int32_t>(cursor >> level));
            cursor += blockUnits;
        }
    }
    levelMap_.assign(units, kNoAllocation);
}

int32_t BuddyAllocator::levelFor(uint64_t size) const {
    int32_t level = 0;
    while (level <= topLevel_ && blockSize(level) < size) ++level;
    return level;
}

uint64_t BuddyAllocator::allocate(uint64_t size) {
    const int32_t level = levelFor(size);
    const int32_t index = takeBlock(level);
    const uint64_t offset = static_cast<uint64_t>(index) * blockSize(level);
    levelMap_[offset / minimum_] = static_cast<uint8_t>(level);
    used_ += blockSize(level);
    return base_ + offset;
}

int32_t BuddyAllocator::takeBlock(int32_t level) {
    if (level > topLevel_) throw AllocatorException("Unable to allocate chunk from buddy allocator");
    auto& list = freeLists_[level];
    if (!list.empty()) {
        const int32_t index = list.back();
        list.pop_back();
        return index;
    }
    // Nothing changes below until the larger block was found, so a failure leaves all as it was.
    const int32_t parent = takeBlock(level + 1);
    list.push_back(2 * parent + 1);
    return 2 * parent;
}

void BuddyAllocator::free(uint64_t address) {
    const uint64_t offset = address - base_;  // an address below the base wraps past the map
    const uint64_t unit = offset / minimum_;
    if (unit >= levelMap_.size()) throw std::out_of_range("BuddyAllocator::free: address beyond the range");
    const uint8_t level = levelMap_[unit];
    if (level == kNoAllocation) {
        throw AllocatorException("Trying to deallocate allocation that is already free, possibly this is a double deletion");
    }
    returnBlock(static_cast<int32_t>(offset / blockSize(level)), level);
    used_ -= blockSize(level);
    levelMap_[unit] = kNoAllocation;
}

void BuddyAllocator::returnBlock(int32_t index, int32_t level) {
    while (level < topLevel_) {
        auto& list = freeLists_[level];
        const auto buddy = std::find(list.begin(), list.end(), index ^ 1);
        if (buddy == list.end()) break;
        list.erase(buddy);
        index /= 2;
        ++level;
    }
    freeLists_[level].push_back(index);
}

bool BuddyAllocator::canAllocate(uint64_t size) const {
    for (int32_t level = levelFor(size); level <= topLevel_; ++level) {
        if (!freeLists_[level].empty()) return true;
    }
    return false;
}

}  // namespace qv
