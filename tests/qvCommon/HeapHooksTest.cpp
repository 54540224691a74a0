#include "qvCommon/HeapHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace qv {
namespace {

TEST(HeapHooksTest, ReallocateKeepsContentsWhateverOldSizeIsGiven) {
    int context = 0;
    auto* bytes = static_cast<char*>(heapAllocate(&context, 16));
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, "0123456789abcdef", 16);
    // A wrong old size changes nothing: only the new size counts.
    bytes = static_cast<char*>(heapReallocate(&context, bytes, 999999, 4096));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "0123456789abcdef", 16), 0);
    bytes[4095] = 'x';
    heapFree(&context, bytes);
    heapFree(nullptr, nullptr);
}

TEST(HeapHooksTest, AlignedAllocationHonoursAlignment) {
    const struct {
        size_t alignment;
        bool valid;
    } cases[] = {
        {1, true},      // below a pointer's alignment is still met
        {16, true},
        {4096, true},   // a page
        {24, false},    // not a power of two
        {0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        void* p = alignedHeapAllocate(nullptr, 100, c.alignment);
        if (!c.valid) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
        std::memset(p, 0, 100);
        alignedHeapFree(nullptr, p);
    }
}

}  // namespace
}  // namespace qv
