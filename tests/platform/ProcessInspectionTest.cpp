// Checked memory reads, the memory map and the module list of this process.

#include "platform/CommandLine.h"
#include "platform/MemoryMap.h"
#include "platform/ModuleList.h"
#include "platform/SafeMemory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace qv::platform {
namespace {

constexpr size_t kPage = 4096;

__attribute__((noipa)) int moduleMarker() {
    return 7;
}

TEST(SafeMemoryTest, ReadsStopAtTheFirstUnreadablePage) {
    auto* pages =
        static_cast<char*>(::mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    std::memset(pages, 'q', kPage);
    ASSERT_EQ(::mprotect(pages + kPage, kPage, PROT_NONE), 0);
    const auto base = reinterpret_cast<uintptr_t>(pages);
    char buffer[2 * kPage];

    EXPECT_EQ(readMemory(buffer, base + 100, 200), 200u);       // wholly readable
    EXPECT_EQ(readMemory(buffer, base + kPage - 16, 64), 16u);  // runs into the closed page
    EXPECT_TRUE(std::all_of(buffer, buffer + 16, [](char c) { return c == 'q'; }));
    EXPECT_EQ(readMemory(buffer, base + kPage, 8), 0u);  // closed page
    EXPECT_EQ(readMemory(buffer, 0, 8), 0u);             // null
    EXPECT_EQ(readMemory(buffer, base, 0), 0u);
    ::munmap(pages, 2 * kPage);
}

TEST(MemoryMapTest, FindsTheMappingOfAnAddress) {
    int local = 0;
    MemoryMapping stack;
    ASSERT_TRUE(findMapping(reinterpret_cast<uintptr_t>(&local), stack));
    EXPECT_TRUE(stack.readable && stack.writable);
    EXPECT_LE(stack.start, reinterpret_cast<uintptr_t>(&local));
    EXPECT_GT(stack.end, reinterpret_cast<uintptr_t>(&local));

    MemoryMapping code;
    ASSERT_TRUE(findMapping(reinterpret_cast<uintptr_t>(&moduleMarker), code));
    EXPECT_TRUE(code.executable && code.fileBacked);
    EXPECT_FALSE(code.writable);

    MemoryMapping none;
    EXPECT_FALSE(findMapping(0, none));

    size_t count = 0;
    EXPECT_TRUE(forEachMapping([](const MemoryMapping&, void* n) { return ++*static_cast<size_t*>(n) < 3; }, &count));
    EXPECT_EQ(count, 3u);  // the visitor stopped the walk
}

TEST(ModuleListTest, ListsAndFindsLoadedModules) {
    const std::string self = executablePath();
    auto modules = listLoadedModules();
    auto main = std::find_if(modules.begin(), modules.end(), [&](const auto& m) { return m.path == self; });
    ASSERT_NE(main, modules.end());
    EXPECT_TRUE(std::any_of(modules.begin(), modules.end(),
                            [](const auto& m) { return m.path.find("libc.so") != std::string::npos; }));

    auto found = findModule(reinterpret_cast<uintptr_t>(&moduleMarker));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, self);
    EXPECT_EQ(found->base, main->base);
    EXPECT_GE(reinterpret_cast<uintptr_t>(&moduleMarker), found->base);
    EXPECT_LT(reinterpret_cast<uintptr_t>(&moduleMarker), found->base + found->size);
    EXPECT_FALSE(findModule(0x10).has_value());
    EXPECT_EQ(moduleMarker(), 7);
}

}  // namespace
}  // namespace qv::platform
