#include "qvCommon/AllocatorException.h"
#include "qvCommon/BuddyAllocator.h"
#include "qvCommon/PoolAllocator.h"
#include "qvCommon/StackAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

// Runs the call and returns the AllocatorException's text, or "" when none was thrown.
template <typename F>
std::string allocatorError(F&& call) {
    try {
        call();
    } catch (const AllocatorException& e) {
        return e.what();
    }
    return "";
}

constexpr const char* kBuddyExhausted = "Unable to allocate chunk from buddy allocator";
constexpr const char* kBuddyDoubleFree =
    "Trying to deallocate allocation that is already free, possibly this is a double deletion";

TEST(BuddyAllocator, SplitsAndMergesBackToOneBlock) {
    BuddyAllocator buddy(0, 1024, 256);
    EXPECT_EQ(buddy.getTopLevel(), 2);
    EXPECT_EQ(buddy.allocate(1), 0u);
    EXPECT_EQ(buddy.getUsed(), 256u);
    // The split left the upper quarter and the upper half free, nothing of the whole.
    EXPECT_FALSE(buddy.canAllocate(1024));
    EXPECT_EQ(buddy.allocate(256), 256u);
    EXPECT_EQ(buddy.allocate(512), 512u);
    EXPECT_FALSE(buddy.canAllocate(1));
    buddy.free(256);
    buddy.free(0);
    buddy.free(512);
    EXPECT_EQ(buddy.getUsed(), 0u);
    EXPECT_EQ(buddy.allocate(1024), 0u) << "all blocks merged back into the whole range";
}

TEST(BuddyAllocator, RangeThatIsNoPowerOfTwoIsCutLargestBlockFirst) {
    BuddyAllocator buddy(0, 3 * 256, 256);
    EXPECT_EQ(buddy.getTopLevel(), 1);
    EXPECT_EQ(buddy.allocate(200), 512u) << "the free level-0 block at the end";
    EXPECT_EQ(buddy.allocate(257), 0u);
    EXPECT_EQ(buddy.getUsed(), 256u + 512u);
    EXPECT_EQ(allocatorError([&] { buddy.allocate(1); }), kBuddyExhausted);
}

TEST(BuddyAllocator, BaseIsAddedAndTailBelowMinimumIsUnused) {
    BuddyAllocator buddy(10'000, 1000, 256);  // 3 units and a 232-byte tail
    EXPECT_EQ(buddy.allocate(512), 10'000u);
    EXPECT_EQ(buddy.allocate(256), 10'512u);
    EXPECT_FALSE(buddy.canAllocate(1));
}

TEST(BuddyAllocator, FailedAllocationChangesNothing) {
    BuddyAllocator buddy(0, 1024, 256);
    EXPECT_EQ(buddy.allocate(256), 0u);
    EXPECT_EQ(allocatorError([&] { buddy.allocate(1024); }), kBuddyExhausted);
    EXPECT_EQ(allocatorError([&] { buddy.allocate(~uint64_t{0}); }), kBuddyExhausted);
    EXPECT_EQ(buddy.getUsed(), 256u);
    EXPECT_EQ(buddy.allocate(512), 512u);
    EXPECT_EQ(buddy.allocate(256), 256u);
}

TEST(BuddyAllocator, FreeChecksTheAddress) {
    BuddyAllocator buddy(0, 1024, 256);
    const uint64_t block = buddy.allocate(512);
    EXPECT_EQ(allocatorError([&] { buddy.free(block + 256); }), kBuddyDoubleFree)
        << "inside the block but past its first unit";
    buddy.free(block + 100);  // inside the first unit frees the whole block
    EXPECT_EQ(buddy.getUsed(), 0u);
    EXPECT_EQ(allocatorError([&] { buddy.free(block); }), kBuddyDoubleFree);
    EXPECT_THROW(buddy.free(1024), std::out_of_range);

    BuddyAllocator based(4096, 1024, 256);
    EXPECT_THROW(based.free(100), std::out_of_range) << "below the base";
}

TEST(BuddyAllocator, ConstructionLimits) {
    EXPECT_EQ(allocatorError([] { BuddyAllocator(0, 256, 512); }),
              "Minimum allocation for buddy allocation is bigger than entire memory size");
    EXPECT_NE(allocatorError([] { BuddyAllocator(0, 256, 0); }), "");
    EXPECT_NE(allocatorError([] { BuddyAllocator(0, uint64_t{1} << 31, 1); }), "") << "2^31 units";

    BuddyAllocator single(0, 256, 256);
    EXPECT_EQ(single.getTopLevel(), 0);
    EXPECT_EQ(single.allocate(0), 0u);
    EXPECT_FALSE(single.canAllocate(0));
}

constexpr const char* kNoPool = "No pool size suitable for requested size";
constexpr const char* kPoolExhausted = "No more free elements in pool";
constexpr const char* kPoolDoubleFree = "Cannot free a pool element - most likely a double deletion";

TEST(PoolAllocator, PicksFirstFittingPoolAndNeverFallsBack) {
    PoolAllocator pools(1000, {{64, 2}, {256, 1}});
    EXPECT_EQ(pools.getTotalSize(), 384u);
    EXPECT_EQ(pools.allocate(64), 1000u);
    EXPECT_EQ(pools.allocate(1), 1064u);
    EXPECT_EQ(allocatorError([&] { pools.allocate(64); }), kPoolExhausted);
    EXPECT_FALSE(pools.tryAllocate(64).has_value());
    EXPECT_EQ(pools.getUsed(), 128u) << "failed requests change nothing";
    EXPECT_EQ(pools.allocate(100), 1128u);
    EXPECT_EQ(allocatorError([&] { pools.allocate(300); }), kNoPool);
    EXPECT_FALSE(pools.tryAllocate(300).has_value());
    EXPECT_EQ(pools.getUsed(), 384u);

    pools.free(1130);  // inside element 0 of the 256-byte pool
    EXPECT_EQ(pools.getUsed(), 128u);
    EXPECT_EQ(pools.getPeakUsed(), 384u);
    EXPECT_EQ(pools.tryAllocate(200), std::optional<uint64_t>(1128u));
}

TEST(PoolAllocator, FreeRefusesForeignAddressesAndDoubleFrees) {
    PoolAllocator pools(1000, {{64, 2}});
    const uint64_t first = pools.allocate(64);
    EXPECT_EQ(allocatorError([&] { pools.free(999); }), kNoPool);
    EXPECT_EQ(allocatorError([&] { pools.free(1128); }), kNoPool);
    EXPECT_EQ(allocatorError([&] { pools.free(1064); }), kPoolDoubleFree) << "never handed out";
    pools.free(first);
    EXPECT_EQ(allocatorError([&] { pools.free(first); }), kPoolDoubleFree);
    // The element was queued once, so the pool still hands out two distinct elements.
    const uint64_t a = pools.allocate(64);
    const uint64_t b = pools.allocate(64);
    EXPECT_NE(a, b);
    EXPECT_FALSE(pools.tryAllocate(64).has_value());
    EXPECT_EQ(pools.getUsed(), 128u);
}

TEST(PoolAllocator, ConstructionLimits) {
    std::vector<std::pair<uint64_t, uint64_t>> sizes;
    for (uint64_t i = 1; i <= 16; ++i) sizes.emplace_back(i * 16, 1);
    PoolAllocator sixteen(0, sizes);
    EXPECT_EQ(sixteen.getPoolCount(), 16);
    sizes.emplace_back(1024, 1);
    EXPECT_EQ(allocatorError([&] { PoolAllocator(0, sizes); }), "Trying to define too many pool sizes");
    EXPECT_NE(allocatorError([] { PoolAllocator(0, {{0, 4}}); }), "") << "elements of no size";
    EXPECT_NE(allocatorError([] { PoolAllocator(~uint64_t{0} - 10, {{8, 4}}); }), "") << "past the address space";
}

TEST(PoolAllocator, IndexAllocatorHandsOutFromTheLowestUpAndReusesFreedSlots) {
    PoolAllocator indexes(0, {{1, 3000}});  // more than the queue's initial room
    for (uint64_t i = 0; i < 3000; ++i) ASSERT_EQ(indexes.allocate(1), i);
    indexes.free(17);
    EXPECT_EQ(indexes.allocate(1), 17u);
}

TEST(PoolAllocator, ThreadsNeverShareAnElement) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    constexpr uint64_t kElements = 8;
    PoolAllocator pools(0, {{16, kElements}});
    std::vector<std::atomic<int>> owners(kElements);
    std::atomic<int> shared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                const auto address = pools.tryAllocate(16);
                if (!address) continue;
                auto& owner = owners[*address / 16];
                if (owner.fetch_add(1) != 0) shared.fetch_add(1);
                owner.fetch_sub(1);
                pools.free(*address);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(shared.load(), 0);
    EXPECT_EQ(pools.getUsed(), 0u);
    EXPECT_LE(pools.getPeakUsed(), kElements * 16);
}

TEST(StackAllocator, FailureKeepsTheAdvanceUntilReset) {
    StackAllocator stack(5000, 100);
    EXPECT_EQ(stack.allocate(60), 5000u);
    EXPECT_EQ(allocatorError([&] { stack.allocate(40); }), "Stack allocator is out of memory")
        << "exactly filling the range fails";
    EXPECT_EQ(stack.getUsed(), 100u);
    EXPECT_NE(allocatorError([&] { stack.allocate(1); }), "");
    stack.reset();
    EXPECT_EQ(stack.getUsed(), 0u);
    EXPECT_EQ(stack.allocate(40), 5000u);
    EXPECT_EQ(stack.allocate(0), 5040u);
    EXPECT_EQ(stack.allocate(1), 5040u);
    EXPECT_EQ(stack.allocate(1), 5041u);
}

TEST(StackAllocator, HugeRequestNeverWrapsBackOverHandedOutRanges) {
    StackAllocator stack(0, 100);
    EXPECT_EQ(stack.allocate(60), 0u);
    EXPECT_NE(allocatorError([&] { stack.allocate(~uint64_t{0} - 10); }), "");
    EXPECT_NE(allocatorError([&] { stack.allocate(20); }), "") << "a wrapped offset would have given 49";
    EXPECT_NE(allocatorError([&] { stack.allocate(1); }), "");
}

TEST(StackAllocator, RangesAboveTwoGibibytes) {
    StackAllocator stack(0, uint64_t{8} << 30);
    EXPECT_EQ(stack.allocate(uint64_t{3} << 30), 0u);
    EXPECT_EQ(stack.allocate(16), uint64_t{3} << 30);
}

}  // namespace
}  // namespace qv
