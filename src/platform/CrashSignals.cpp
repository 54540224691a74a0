#include "platform/CrashSignals.h"

#include "platform/SafeMemory.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <mutex>

namespace qv::platform {
namespace {

constexpr std::array<int, 5> kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kGuardSize = 4096;

struct SignalState {
    std::mutex mutex;
    bool saved = false;
    std::array<struct sigaction, kCrashSignals.size()> previous{};
};

SignalState& signalState() {
    static SignalState* state = new SignalState;  // used by handlers during exit
    return *state;
}

size_t indexOf(int signal) {
    for (size_t i = 0; i < kCrashSignals.size(); ++i) {
        if (kCrashSignals[i] == signal) return i;
    }
    return kCrashSignals.size();
}

void onWatchdog(int) {
    writeToStandardError("Crash handling did not finish in time; exiting\n");
    exitProcessNow(1);
}

}  // namespace

std::span<const int> crashSignals() {
    return kCrashSignals;
}

void installCrashSignalHandlers(CrashSignalHandler handler) {
    auto& state = signalState();
    std::lock_guard<std::mutex> lock(state.mutex);
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kCrashSignals.size(); ++i) {
        ::sigaction(kCrashSignals[i], &action, state.saved ? nullptr : &state.previous[i]);
    }
    state.saved = true;
}

void passToPreviousHandler(int signal, const siginfo_t* info) {
    auto& state = signalState();
    size_t index = indexOf(signal);
    if (index < kCrashSignals.size() && state.saved) {
        ::sigaction(signal, &state.previous[index], nullptr);
    } else {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        ::sigaction(signal, &fallback, nullptr);
    }
    // A signal that another thread or process sent does not come back by itself.
    if (info == nullptr || info->si_code <= 0) {
        ::syscall(SYS_tgkill, ::getpid(), ::gettid(), signal);
    }
}

bool onSmallSignalStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0) return false;
    return (current.ss_flags & SS_ONSTACK) && current.ss_size < AlternateSignalStack::kSize;
}

void exitProcessNow(int exitCode) {
    // A plain system call: a call to a function known not to return would first run the
    // address sanitizer's stack clean-up.
    ::syscall(SYS_exit_group, exitCode);
    for (;;) ::pause();
}

void armCrashWatchdog(unsigned seconds) {
    struct sigaction action {};
    action.sa_handler = onWatchdog;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    ::alarm(seconds);
}

void disarmCrashWatchdog() {
    ::alarm(0);
}

AlternateSignalStack::AlternateSignalStack() {
    if (::sigaltstack(nullptr, &previous_) == 0 && !(previous_.ss_flags & SS_DISABLE) && previous_.ss_size >= kSize) {
        return;
    }
    size_t total = kSize + kGuardSize;
    void* memory = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) return;
    // The low page stays inaccessible, so overflowing the handler's stack faults at once.
    ::mprotect(memory, kGuardSize, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(memory) + kGuardSize;
    stack.ss_size = kSize;
    stack.ss_flags = 0;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, total);
        return;
    }
    mapping_ = memory;
    mappingSize_ = total;
}

AlternateSignalStack::~AlternateSignalStack() {
    if (!mapping_) return;
    stack_t restore = previous_;
    if (restore.ss_flags & SS_DISABLE) {
        restore = stack_t{};
        restore.ss_flags = SS_DISABLE;
    } else {
        restore.ss_flags = 0;
    }
    ::sigaltstack(&restore, nullptr);
    ::munmap(mapping_, mappingSize_);
}

}  // namespace qv::platform
