#include "qvCommon/NameId.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qv {
namespace {

// The table is process-wide and other tests intern too, so texts here are unique to this
// file and handles are compared with each other rather than with fixed numbers.
TEST(NameId, HandlesAreDenseInOrderOfFirstUse) {
    const NameId a = NameId::intern("NameIdTest.a");
    const NameId b = NameId::intern("NameIdTest.b");
    EXPECT_EQ(b.value(), a.value() + 1);
    EXPECT_EQ(NameId::intern("NameIdTest.a"), a);
    EXPECT_EQ(NameId::toString(b), "NameIdTest.b");
    EXPECT_EQ(NameId("NameIdTest.a"), a);
    EXPECT_EQ(NameId::fromString("NameIdTest.b"), b);
    EXPECT_EQ(NameId::lookup("NameIdTest.b"), b);
    const NameId c = NameId::fromString("NameIdTest.c");  // new text through a thread's cache
    EXPECT_EQ(c.value(), b.value() + 1);
    EXPECT_EQ(c.toString(), "NameIdTest.c");
}

TEST(NameId, EmptyName) {
    EXPECT_EQ(NameId(""), NameId::empty());
    EXPECT_TRUE(NameId::isEmpty(NameId::fromString("")));
    EXPECT_FALSE(NameId("NameIdTest.notEmpty").isEmpty());
    EXPECT_EQ(NameId::toString(NameId::empty()), "");
}

TEST(NameId, ReserveKeepsNames) {
    const NameId before = NameId("NameIdTest.beforeReserve");
    NameId::reserve();
    NameId::reserve();
    EXPECT_EQ(before.toString(), "NameIdTest.beforeReserve");
    EXPECT_EQ(NameId("NameIdTest.afterReserve").toString(), "NameIdTest.afterReserve");
}

TEST(NameId, ThreadsInterningTheSameTextsAgree) {
    constexpr int kThreads = 8;
    constexpr int kNames = 200;
    std::vector<std::vector<NameId>> seen(kThreads);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kNames; ++i) {
                const int n = (i * 7 + t * 13) % kNames;  // each thread in its own order
                seen[t].push_back(NameId::fromString("NameIdTest.race" + std::to_string(n)));
            }
        });
    go = true;
    for (std::thread& thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kNames; ++i) {
            const int n = (i * 7 + t * 13) % kNames;
            ASSERT_EQ(seen[t][i].toString(), "NameIdTest.race" + std::to_string(n));
            ASSERT_EQ(seen[t][i], NameId::fromString("NameIdTest.race" + std::to_string(n)));
        }
}

}  // namespace
}  // namespace qv
