#pragma once
// Makes every failure of the process leave a trace. First chance: each fault signal and
// each throw statement is logged on "crash" with its code, address, thread, module and
// call stack, and goes on as if nothing had looked. A failure that nothing handles on a
// guarded thread is reported with a banner and the stack, written to a crash dump in
// "<root>/crashdumps", and ends the process with exit code 1.
//
// Start-up order: initLoggers, installVectoredHandler, initCrashDumps(user folder), then
// the application body under runGuarded; removeVectoredHandler once it has returned.
// Threads that should crash the same way hold a ThreadCrashGuard for their whole body.

#include "platform/CrashSignals.h"
#include "qvCommonMinimal/Callstack.h"

#include <gflags/gflags_declare.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

DECLARE_int32(dumplevel);
DECLARE_bool(veh_crashdumps);

namespace qv {

// Failures carry the exception codes of the Windows builds, so that logs and dumps read
// the same on every platform:
//   SIGSEGV                              accessViolation, or stackOverflow when the address
//                                        lies just around the stack pointer
//   SIGBUS                               datatypeMisalignment (BUS_ADRALN), else inPageError
//   SIGILL                               privilegedInstruction (ILL_PRVOPC, ILL_PRVREG),
//                                        else illegalInstruction
//   SIGFPE                               by si_code: integer divide/overflow, float
//                                        divide/overflow/underflow/inexact/subscript;
//                                        anything else floatInvalidOperation
//   SIGABRT, terminate without exception fatalAppExit (what abort() raises there)
//   throw statement                      cppException
namespace ExceptionCode {
inline constexpr uint32_t accessViolation = 0xC0000005;
inline constexpr uint32_t inPageError = 0xC0000006;
inline constexpr uint32_t datatypeMisalignment = 0x80000002;
inline constexpr uint32_t illegalInstruction = 0xC000001D;
inline constexpr uint32_t privilegedInstruction = 0xC0000096;
inline constexpr uint32_t integerDivideByZero = 0xC0000094;
inline constexpr uint32_t integerOverflow = 0xC0000095;
inline constexpr uint32_t arrayBoundsExceeded = 0xC000008C;
inline constexpr uint32_t floatDivideByZero = 0xC000008E;
inline constexpr uint32_t floatInexactResult = 0xC000008F;
inline constexpr uint32_t floatInvalidOperation = 0xC0000090;
inline constexpr uint32_t floatOverflow = 0xC0000091;
inline constexpr uint32_t floatUnderflow = 0xC0000093;
inline constexpr uint32_t stackOverflow = 0xC00000FD;
inline constexpr uint32_t fatalAppExit = 0x40000015;
inline constexpr uint32_t cppException = 0xE06D7363;
}  // namespace ExceptionCode

uint32_t exceptionCodeForSignal(int signal, int signalCode, uintptr_t faultAddress, uintptr_t stackPointer);

// One failure, as the handlers see it.
struct CrashInfo {
    uint32_t code = 0;
    int signal = 0;                        // 0 for a C++ exception
    int signalCode = 0;                    // si_code
    uintptr_t faultAddress = 0;            // the data address of a memory fault
    uintptr_t instructionAddress = 0;      // where the failure was raised
    const void* context = nullptr;         // the signal's ucontext_t, null for a throw
    const Callstack* callstack = nullptr;  // frames to keep in a dump, when known
    bool smallStack = false;               // reported on a small signal stack: frames without symbols
};

inline constexpr const char* kCrashDumpFolderName = "crashdumps";
inline constexpr unsigned kCrashDumpsKept = 20;

// Turns on the first-chance reports (every thread) and the crash handlers.
void installVectoredHandler();
// Turns the first-chance reports off; false when they were not on.
bool removeVectoredHandler();

// Remembers the dumps' root, logs the build stamp, prunes old dumps, sets up the symbol
// reader and logs the loaded modules. Call once on the main thread before other threads
// start.
void initCrashDumps(const std::filesystem::path& root);
const std::filesystem::path& crashDumpRoot();

// The first-chance report; always 0 (the failure goes on to its ordinary handling).
int32_t vectoredExceptionHandler(const CrashInfo& info);

// The crash report: banner, stack, dump, exit code 1. Returns 0 only when a debugger is
// attached, which then receives the failure; otherwise it does not return.
int32_t crashFilter(const CrashInfo& info);

enum class MiniDumpOutcome {
    written,
    disabled,  // dumplevel 0
    busy,      // another dump is being written; this one is dropped
    exists,    // a dump of this second is there already
    failed,    // the folder or the file could not be made; logged when the folder failed
};

// Writes one dump into "<root>/crashdumps", named by the build and the UTC time now.
// Never throws: it also runs inside the crash handlers.
MiniDumpOutcome writeMiniDump(const std::filesystem::path& root, const CrashInfo& info,
                              std::time_t now = std::time(nullptr)) noexcept;

// One dump is written at a time. writeMiniDump claims the slot itself; claim it directly
// only to keep crash dumps out while something else writes one.
bool claimCrashDumpSlot();  // false when a dump is being written
void releaseCrashDumpSlot();

// Waits until no dump is being written, at most the given time; true when none is.
bool waitForCrashDump(unsigned seconds);

// 0x0, 0x1, 0x41 or 0x20002 for levels at most 0, 1, 2 and at least 3.
uint32_t miniDumpTypeForLevel(int32_t level);
std::string miniDumpFileName(std::time_t utc);

// Keeps the newest `keep` ".dmp" files of "<root>/crashdumps" and deletes the others.
// Throws std::filesystem::filesystem_error when the folder cannot be read or a file
// cannot be deleted.
void deleteOldDumps(const std::filesystem::path& root, unsigned keep);

// "TimeDateStamp: ..." from the executable's modification time.
void logBuildTimestamp();
void logLoadedModule(const std::string& name, uint64_t base, uint64_t size);

// How long crash handling may take before the process is ended regardless (30 s).
void setCrashTimeLimit(unsigned seconds);

// Covers the calling thread while it lives: a failure that nothing handles on this thread
// goes through crashFilter. Nests; the outermost one gives the thread the alternate
// signal stack that reporting a stack overflow needs.
class ThreadCrashGuard {
public:
    ThreadCrashGuard();
    ~ThreadCrashGuard();
    ThreadCrashGuard(const ThreadCrashGuard&) = delete;
    ThreadCrashGuard& operator=(const ThreadCrashGuard&) = delete;

private:
    std::optional<platform::AlternateSignalStack> stack_;
};

// Runs the body on the calling thread under a ThreadCrashGuard. An exception that nothing
// catches ends in crashFilter at the throw, before any unwinding; one that a caller of
// runGuarded catches passes through as usual.
template <typename Body>
decltype(auto) runGuarded(Body&& body) {
    ThreadCrashGuard guard;
    return std::forward<Body>(body)();
}

}  // namespace qv
