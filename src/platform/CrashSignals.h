#pragma once
// Process-wide handlers for the fault signals, the per-thread alternate stack they run on
// (so that a stack overflow can still be reported), and a time limit for crash handling.

#include <csignal>
#include <cstddef>
#include <span>

namespace qv::platform {

using CrashSignalHandler = void (*)(int signal, siginfo_t* info, void* context);

// SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT.
std::span<const int> crashSignals();

// Sends the crash signals to handler, on the thread's alternate stack when it has one.
// The handler may be entered again by a fault inside it. The first call remembers the
// actions found, for passToPreviousHandler; later calls only change the handler.
void installCrashSignalHandlers(CrashSignalHandler handler);

// Gives the signal back to the action that was in place before the install (the
// default, or a sanitizer's), then makes it happen again: a fault re-executes the
// instruction on return, a sent signal is raised anew.
void passToPreviousHandler(int signal, const siginfo_t* info);

// True when the calling signal handler runs on an alternate stack smaller than
// AlternateSignalStack::kSize (a sanitizer runtime's, or a library's): too small to
// symbolise a call stack on.
bool onSmallSignalStack();

// Ends the process at once with the code: no handlers, no sanitizer hooks (which may
// themselves fault when the crash has left the stack broken).
void exitProcessNow(int exitCode);

// Ends the process with exit code 1 if crash handling has not finished after the
// given time, e.g. because the crash struck while a lock it needs was held.
void armCrashWatchdog(unsigned seconds);
void disarmCrashWatchdog();

// An alternate signal stack for the calling thread while the object lives. A thread that
// already has one at least as large keeps it; otherwise the previous one is restored at
// the end (sanitizer runtimes free whatever stack is current when their thread exits).
class AlternateSignalStack {
public:
    static constexpr size_t kSize = 1024 * 1024;  // symbolising a stack needs room

    AlternateSignalStack();
    ~AlternateSignalStack();
    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

    bool installed() const { return mapping_ != nullptr; }

private:
    void* mapping_ = nullptr;
    size_t mappingSize_ = 0;
    stack_t previous_{};
};

}  // namespace qv::platform
