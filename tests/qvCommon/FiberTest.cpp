#include "qvCommon/Fiber.h"

#include "qvCommonMinimal/Log.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qv {
namespace {

class FiberTest : public ::testing::Test {
protected:
    void SetUp() override {
        initFiberPlatform();
        convertThreadToFiber();
    }
};

TEST_F(FiberTest, ValuesTravelBothWays) {
    std::vector<uint64_t> seen;
    Fiber* inside = nullptr;
    Fiber fiber("test fiber", [&](Fiber* self, uint64_t value) {
        inside = getCurrentFiber();
        seen.push_back(value);  // the first resume's value arrives as the argument
        for (;;) {
            value = switchToFiber(self, value * 10);
            seen.push_back(value);  // later ones as the result of the switch
        }
    });
    EXPECT_FALSE(fiber.started());
    EXPECT_EQ(fiber.name(), "test fiber");

    EXPECT_EQ(resumeFiber(&fiber, 7), 70u);
    EXPECT_TRUE(fiber.started());
    EXPECT_EQ(inside, &fiber);
    EXPECT_EQ(getCurrentFiber(), nullptr);
    EXPECT_EQ(resumeFiber(&fiber, ~uint64_t{0} / 10), ~uint64_t{0} / 10 * 10);
    EXPECT_EQ(resumeFiber(&fiber, 0), 0u);
    EXPECT_EQ(seen, (std::vector<uint64_t>{7, ~uint64_t{0} / 10, 0}));
}

TEST_F(FiberTest, ReturnsToTheThreadThatLastResumedIt) {
    std::vector<pid_t> ranOn;
    Fiber fiber("moving fiber", [&](Fiber* self, uint64_t) {
        for (;;) {
            ranOn.push_back(gettid());
            switchToFiber(self, 1);
        }
    });

    EXPECT_EQ(resumeFiber(&fiber, 0), 1u);
    pid_t otherThread = 0;
    uint64_t otherResult = 0;
    std::thread other([&] {
        convertThreadToFiber();
        otherThread = gettid();
        otherResult = resumeFiber(&fiber, 0);  // comes back here, not to the main thread
    });
    other.join();
    EXPECT_EQ(otherResult, 1u);
    EXPECT_EQ(resumeFiber(&fiber, 0), 1u);

    ASSERT_EQ(ranOn.size(), 3u);
    EXPECT_EQ(ranOn[0], gettid());
    EXPECT_EQ(ranOn[1], otherThread);
    EXPECT_EQ(ranOn[2], gettid());
}

struct SetOnDestruction {
    bool* flag;
    ~SetOnDestruction() { *flag = true; }
};

TEST_F(FiberTest, SuspendedFiberIsDeletedWithoutUnwinding) {
    bool unwound = false;
    bool destroyedBeforeStart = false;
    {
        Fiber neverResumed("idle", [&](Fiber*, uint64_t) { destroyedBeforeStart = true; });
        EXPECT_FALSE(neverResumed.started());
    }
    EXPECT_FALSE(destroyedBeforeStart);
    {
        Fiber fiber("parked", [&](Fiber* self, uint64_t) {
            SetOnDestruction local{&unwound};
            switchToFiber(self, 1);
            switchToFiber(self, 2);
        });
        EXPECT_EQ(resumeFiber(&fiber, 0), 1u);
    }
    EXPECT_FALSE(unwound);

    // The released stack's address range is clean for the next fiber.
    Fiber next("next", [](Fiber* self, uint64_t) {
        volatile char frame[8192] = {};
        frame[100] = 3;
        for (;;) switchToFiber(self, frame[100]);
    });
    EXPECT_EQ(resumeFiber(&next, 0), 3u);
}

TEST(FiberDeathTest, ExceptionLeavingTheEntryIsReportedAndEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            static int owner;
            addLogListener(&owner, [](const LogEvent& event) { std::fputs(event.text.c_str(), stderr); });
            convertThreadToFiber();
            Fiber fiber("throwing fiber", [](Fiber*, uint64_t) { throw std::runtime_error("boom"); });
            resumeFiber(&fiber, 0);
        },
        "critical.*Unhandled exception on throwing fiber: boom");
}

}  // namespace
}  // namespace qv
