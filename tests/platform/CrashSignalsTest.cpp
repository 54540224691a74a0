#include "platform/CrashSignals.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv::platform {
namespace {

stack_t currentAltStack() {
    stack_t stack{};
    ::sigaltstack(nullptr, &stack);
    return stack;
}

// The guard's stack is used while it lives; afterwards the thread has its earlier one
// again (a sanitizer runtime frees whatever stack is current when the thread ends).
TEST(AlternateSignalStackTest, InstallsALargeStackAndRestoresThePreviousOne) {
    std::thread([] {
        const stack_t before = currentAltStack();
        {
            AlternateSignalStack guard;
            const stack_t during = currentAltStack();
            EXPECT_FALSE(during.ss_flags & SS_DISABLE);
            EXPECT_GE(during.ss_size, AlternateSignalStack::kSize);
            if (guard.installed()) {
                EXPECT_NE(during.ss_sp, before.ss_sp);
            }
            // A second one finds a large enough stack and leaves it alone.
            AlternateSignalStack nested;
            EXPECT_FALSE(nested.installed());
        }
        const stack_t after = currentAltStack();
        EXPECT_EQ(after.ss_sp, before.ss_sp);
        EXPECT_EQ(after.ss_flags & SS_DISABLE, before.ss_flags & SS_DISABLE);
    }).join();
}

TEST(CrashSignalsTest, CoversTheFiveFaultSignals) {
    auto signals = crashSignals();
    EXPECT_EQ(std::vector<int>(signals.begin(), signals.end()),
              (std::vector<int>{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}));
}

}  // namespace
}  // namespace qv::platform
