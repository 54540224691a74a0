#include "qvCommonMinimal/CrashGuard.h"

#include "platform/Debugger.h"
#include "platform/ModuleList.h"
#include "platform/SafeMemory.h"
#include "platform/ThrowHook.h"
#include "qvCommonMinimal/Log.h"
#include "qvCommonMinimal/Symbolizer.h"
#include "qvCommonMinimal/ThreadName.h"

#include <gflags/gflags.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <string>

DEFINE_int32(dumplevel, 2, "Level of info in crash dump");
DEFINE_bool(veh_crashdumps, false, "Write crash dumps for each exception thrown");

namespace qv {
namespace {

constexpr const char* kCrashBanner =
    "********************************************** CRASH DETECTED **********************************************";
constexpr size_t kBannerWidth = 108;
// A fault this close to the stack pointer hit the guard below the stack.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;
// Another thread's dump is let finish before the process ends.
constexpr unsigned kOtherDumpWaitSeconds = 10;

std::atomic<bool> gFirstChance{false};
std::atomic<unsigned> gCrashTimeLimit{30};
std::terminate_handler gPreviousTerminate = nullptr;
std::once_flag gHandlersInstalled;

thread_local int tGuardDepth = 0;
thread_local bool tInFirstChance = false;
thread_local bool tInCrashPath = false;

struct FlagScope {
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    bool& flag_;
};

CrashInfo fromSignal(int signal, const siginfo_t* info, const void* context) {
    const auto& registers = static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    auto pc = static_cast<uintptr_t>(registers.gregs[REG_RIP]);
    auto sp = static_cast<uintptr_t>(registers.gregs[REG_RSP]);
#elif defined(__aarch64__)
    auto pc = static_cast<uintptr_t>(registers.pc);
    auto sp = static_cast<uintptr_t>(registers.sp);
#endif
    CrashInfo crash;
    crash.signal = signal;
    crash.signalCode = info ? info->si_code : 0;
    crash.faultAddress = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
    crash.instructionAddress = pc;
    crash.context = context;
    crash.code = exceptionCodeForSignal(signal, crash.signalCode, crash.faultAddress, sp);
    crash.smallStack = platform::onSmallSignalStack();
    return crash;
}

void onCrashSignal(int signal, siginfo_t* info, void* context) {
    if (tInCrashPath) {
        platform::writeToStandardError("Fault while reporting a crash; exiting\n");
        platform::exitProcessNow(1);
    }
    FlagScope inCrashPath(tInCrashPath);
    int savedErrno = errno;
    platform::armCrashWatchdog(gCrashTimeLimit.load());
    CrashInfo crash = fromSignal(signal, info, context);
    if (gFirstChance.load()) vectoredExceptionHandler(crash);
    if (tGuardDepth > 0) crashFilter(crash);
    platform::disarmCrashWatchdog();
    errno = savedErrno;
    // An unguarded thread, or a debugger that wants the fault: the usual handling.
    platform::passToPreviousHandler(signal, info);
}

void onTerminate() {
    if (tInCrashPath) platform::exitProcessNow(1);
    if (tGuardDepth > 0) {
        FlagScope inCrashPath(tInCrashPath);
        platform::armCrashWatchdog(gCrashTimeLimit.load());
        CrashInfo crash;
        const bool unhandledException = std::current_exception() != nullptr;
        crash.code = unhandledException ? ExceptionCode::cppException : ExceptionCode::fatalAppExit;
        if (unhandledException) crash.instructionAddress = reinterpret_cast<uintptr_t>(platform::lastThrowSite());
        crashFilter(crash);
        platform::disarmCrashWatchdog();
    }
    if (gPreviousTerminate) gPreviousTerminate();
    std::abort();
}

void onThrow(void*, const std::type_info*, void* throwSite) {
    // A throw inside a log sink is the log's own failure: reporting it would wait for the
    // sink's lock, which this thread holds.
    if (!gFirstChance.load() || insideLogSink()) return;
    CrashInfo info;
    info.code = ExceptionCode::cppException;
    info.instructionAddress = reinterpret_cast<uintptr_t>(throwSite);
    try {
        vectoredExceptionHandler(info);
    } catch (...) {
        // Reporting must never change what the throw does.
    }
}

void installCrashHandlers() {
    std::call_once(gHandlersInstalled, [] {
        platform::installCrashSignalHandlers(onCrashSignal);
        gPreviousTerminate = std::set_terminate(onTerminate);
    });
}

}  // namespace

uint32_t exceptionCodeForSignal(int signal, int signalCode, uintptr_t faultAddress, uintptr_t stackPointer) {
    switch (signal) {
        case SIGSEGV:
            if (stackPointer != 0 && faultAddress + kStackOverflowReach >= stackPointer &&
                faultAddress < stackPointer + kStackOverflowReach) {
                return ExceptionCode::stackOverflow;
            }
            return ExceptionCode::accessViolation;
        case SIGBUS: return signalCode == BUS_ADRALN ? ExceptionCode::datatypeMisalignment : ExceptionCode::inPageError;
        case SIGILL:
            return (signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG) ? ExceptionCode::privilegedInstruction
                                                                          : ExceptionCode::illegalInstruction;
        case SIGFPE:
            switch (signalCode) {
                case FPE_INTDIV: return ExceptionCode::integerDivideByZero;
                case FPE_INTOVF: return ExceptionCode::integerOverflow;
                case FPE_FLTDIV: return ExceptionCode::floatDivideByZero;
                case FPE_FLTOVF: return ExceptionCode::floatOverflow;
                case FPE_FLTUND: return ExceptionCode::floatUnderflow;
                case FPE_FLTRES: return ExceptionCode::floatInexactResult;
                case FPE_FLTSUB: return ExceptionCode::arrayBoundsExceeded;
                default: return ExceptionCode::floatInvalidOperation;
            }
        case SIGABRT: return ExceptionCode::fatalAppExit;
        default: return ExceptionCode::accessViolation;
    }
}

void installVectoredHandler() {
    installCrashHandlers();
    gFirstChance.store(true);
    platform::setThrowObserver(onThrow);
}

bool removeVectoredHandler() {
    platform::setThrowObserver(nullptr);
    return gFirstChance.exchange(false);
}

int32_t vectoredExceptionHandler(const CrashInfo& info) {
    // An exception raised while one is being reported is left alone.
    if (tInFirstChance) return 0;
    FlagScope inFirstChance(tInFirstChance);
    auto& crash = getCrashLogger();
    crash->error("Exception Detected: 0x{:08X} {}", info.code, info.code == ExceptionCode::cppException ? "(C++)" : "");
    crash->error("Exception Address: {}", fmt::ptr(reinterpret_cast<const void*>(info.instructionAddress)));
    flushLogSinks();
    const std::string& name = getThreadName();
    crash->error("Thread: {} (id={})", name.empty() ? std::string("<unnamed>") : name, ::gettid());
    if (auto module = platform::findModule(info.instructionAddress)) {
        crash->error("Module: {}, Base: 0x{:X}, RVA: 0x{:X}", module->path, module->base,
                     info.instructionAddress - module->base);
    }
    flushLogSinks();
    logCallstack(*crash, info.smallStack ? captureCallstackOffsetsOnly(info.context) : captureCallstack(info.context));
    flushLogSinks();
    if (!platform::isDebuggerPresent() && FLAGS_veh_crashdumps) writeMiniDump(crashDumpRoot(), info);
    return 0;
}

int32_t crashFilter(const CrashInfo& info) {
    auto& crash = getCrashLogger();
    crash->error(kCrashBanner);
    Callstack callstack = info.smallStack ? captureCallstackOffsetsOnly() : captureCallstack();
    logCallstack(*crash, callstack);
    crash->error(std::string(kBannerWidth, '*'));
    flushLogSinks();
    if (platform::isDebuggerPresent()) return 0;
    CrashInfo withFrames = info;
    withFrames.callstack = &callstack;
    if (writeMiniDump(crashDumpRoot(), withFrames) == MiniDumpOutcome::busy) {
        waitForCrashDump(kOtherDumpWaitSeconds);
    }
    flushLogSinks();
    ::_exit(1);
}

void setCrashTimeLimit(unsigned seconds) {
    gCrashTimeLimit.store(seconds);
}

ThreadCrashGuard::ThreadCrashGuard() {
    installCrashHandlers();
    if (tGuardDepth++ == 0) stack_.emplace();
}

ThreadCrashGuard::~ThreadCrashGuard() {
    --tGuardDepth;
}

}  // namespace qv
