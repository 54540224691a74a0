#include "platform/FiberStack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

namespace qv::platform {
namespace {

int maxMapCount() {
    std::ifstream file("/proc/sys/vm/max_map_count");
    int value = 65530;
    file >> value;
    return value;
}

TEST(FiberStackTest, IsMappedOnlyOnRequestAndReleasedWhole) {
    FiberStack stack;
    EXPECT_FALSE(stack.allocated());
    EXPECT_EQ(stack.top(), nullptr);

    ASSERT_TRUE(stack.allocate(100000));
    EXPECT_TRUE(stack.allocated());
    EXPECT_GE(stack.size(), 100000u);
    EXPECT_EQ(static_cast<char*>(stack.top()) - static_cast<char*>(stack.bottom()),
              static_cast<std::ptrdiff_t>(stack.size()));
    // The whole usable range can be written, top and bottom.
    static_cast<volatile char*>(stack.bottom())[0] = 1;
    static_cast<volatile char*>(stack.top())[-1] = 1;

    stack.release();
    EXPECT_FALSE(stack.allocated());
    stack.release();  // twice is harmless
}

TEST(FiberStackDeathTest, WritingBelowTheStackFaults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            FiberStack stack;
            stack.allocate();
            static_cast<volatile char*>(stack.bottom())[-1] = 1;
        },
        "");
}

// As many stacks as one queue can hold live at once must fit in the kernel's mapping
// limit, with room for the rest of the process.
TEST(FiberStackTest, AFullQueueOfStacksStaysWellUnderTheMappingLimit) {
    constexpr int kStacks = 24576;
    const int before = countMemoryMappings();
    ASSERT_GT(before, 0);

    std::vector<std::unique_ptr<FiberStack>> stacks;
    stacks.reserve(kStacks);
    for (int i = 0; i < kStacks; ++i) {
        stacks.push_back(std::make_unique<FiberStack>());
        ASSERT_TRUE(stacks.back()->allocate()) << "stack " << i;
    }
    const int added = countMemoryMappings() - before;
    RecordProperty("added_mappings", added);
    EXPECT_LE(added, 2 * kStacks + 64);
    EXPECT_LT(before + added, maxMapCount() - 8192);

    for (auto& stack : stacks) stack->release(stack->top());  // nothing ever ran on them
    stacks.clear();
    EXPECT_LE(countMemoryMappings(), before + 64);
}

}  // namespace
}  // namespace qv::platform
