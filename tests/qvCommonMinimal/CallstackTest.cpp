#include "qvCommonMinimal/Callstack.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <ucontext.h>

#include <csignal>
#include <thread>
#include <sstream>
#include <string>

namespace qv {
namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

__attribute__((noipa)) Callstack captureHere() {
    Callstack callstack = captureCallstack();
    asm volatile("" ::: "memory");  // keeps the call from becoming a tail call
    return callstack;
}

TEST(CallstackTest, CaptureStartsInsideCaptureAndNamesTheCaller) {
    Callstack callstack = captureHere();
    ASSERT_GE(callstack.size(), 3u);
    EXPECT_TRUE(contains(callstack[0].symbol, "captureCallstack")) << callstack[0].symbol;
    EXPECT_TRUE(contains(callstack[1].symbol, "captureHere")) << callstack[1].symbol;
    // Our own code has full debug information: module, source file and line.
    EXPECT_EQ(callstack[1].module, "qvCommonMinimal_tests");
    EXPECT_TRUE(contains(callstack[1].file, "CallstackTest.cpp")) << callstack[1].file;
    EXPECT_GT(callstack[1].line, 0);
}

TEST(CallstackTest, LogWritesOneErrorLinePerFrame) {
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    spdlog::logger logger("callstack-test", sink);
    logger.set_pattern("%l|%v");
    logger.set_level(spdlog::level::warn);  // frame lines are errors: they pass

    logCallstack(logger, {});
    EXPECT_EQ(out.str(), "");  // an empty stack writes nothing

    logCallstack(logger, {{"game", "Car::update", "Car.cpp", 42}, {"", "", "<none>", 0}});
    EXPECT_EQ(out.str(),
              "error|    game!Car::update (Car.cpp:42)\n"
              "error|    ! (<none>:0)\n");
}

// A frame in a library without debug information shows the displacement and the
// module-relative address instead of a file and line.
TEST(CallstackTest, FrameWithoutDebugInformationShowsOffsets) {
    Callstack callstack;
    std::thread([&callstack] { callstack = captureCallstack(); }).join();  // started by libstdc++
    const CallstackFrame* library = nullptr;
    for (const auto& frame : callstack) {
        if (frame.module.rfind("libstdc++", 0) == 0) {
            library = &frame;
            break;
        }
    }
    ASSERT_NE(library, nullptr);
    if (library->file.rfind("RVA:0x", 0) != 0) GTEST_SKIP() << "libstdc++ has debug information on this machine";
    EXPECT_TRUE(contains(library->symbol, "+0x")) << library->symbol;
    EXPECT_EQ(library->line, 0);
}

// A call through a bad pointer: no unwind information at the faulting instruction, so the
// walk follows the frame chain from the context's registers.
TEST(CallstackTest, ContextAtAnAddressOutsideEveryModule) {
#if defined(__x86_64__)
    // The call pushed a return address; here one that lands inside captureHere.
    uintptr_t stack[4] = {reinterpret_cast<uintptr_t>(&captureHere) + 1};
    ucontext_t context{};
    context.uc_mcontext.gregs[REG_RIP] = 0x10;
    context.uc_mcontext.gregs[REG_RSP] = reinterpret_cast<greg_t>(&stack[0]);
    context.uc_mcontext.gregs[REG_RBP] = 0;

    Callstack callstack = captureCallstack(&context);
    ASSERT_EQ(callstack.size(), 2u);
    EXPECT_EQ(callstack[0].module, "");
    EXPECT_EQ(callstack[0].symbol, "");
    EXPECT_EQ(callstack[0].file, "<none>");
    EXPECT_EQ(callstack[0].line, 0);
    EXPECT_TRUE(contains(callstack[1].symbol, "captureHere")) << callstack[1].symbol;
#else
    GTEST_SKIP() << "register layout of this architecture not covered";
#endif
}

Callstack gSignalCallstack;

void captureInHandler(int, siginfo_t*, void* context) {
    gSignalCallstack = captureCallstack(context);
}

__attribute__((noipa)) void raiseInterrupt() {
    ::raise(SIGUSR1);
    asm volatile("" ::: "memory");
}

// With a signal context, the stack starts at the interrupted instruction: the handler's
// own frames are not in it, the interrupted function is.
TEST(CallstackTest, SignalContextStartsAtTheInterruptedInstruction) {
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_sigaction = captureInHandler;
    action.sa_flags = SA_SIGINFO;
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    raiseInterrupt();
    ::sigaction(SIGUSR1, &previous, nullptr);

    bool sawRaiser = false;
    for (const auto& frame : gSignalCallstack) {
        EXPECT_FALSE(contains(frame.symbol, "captureInHandler")) << frame.symbol;
        sawRaiser = sawRaiser || contains(frame.symbol, "raiseInterrupt");
    }
    EXPECT_TRUE(sawRaiser);
}

}  // namespace
}  // namespace qv
