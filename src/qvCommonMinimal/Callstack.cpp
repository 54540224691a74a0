#include "qvCommonMinimal/Callstack.h"

#include "platform/ModuleList.h"
#include "platform/SafeMemory.h"
#include "qvCommonMinimal/Symbolizer.h"

#include <backward.hpp>
#include <fmt/format.h>
#include <ucontext.h>

namespace qv {
namespace {

// A stack overflow has tens of thousands of frames; the innermost ones tell the story.
constexpr size_t kMaxFrames = 512;

thread_local bool tCapturing = false;

struct CaptureScope {
    CaptureScope() { tCapturing = true; }
    ~CaptureScope() { tCapturing = false; }
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;
};

std::vector<uintptr_t> addressesOf(const backward::StackTrace& trace) {
    std::vector<uintptr_t> addresses;
    addresses.reserve(trace.size());
    for (size_t i = 0; i < trace.size(); ++i) {
        auto address = reinterpret_cast<uintptr_t>(trace[i].addr);
        // The outermost frame's return address is zero (the unwinder gives it less one).
        if (address == 0 || address == UINTPTR_MAX) continue;
        addresses.push_back(address);
    }
    return addresses;
}

// The frame chain, read with checked reads, for stacks the unwinder cannot start on
// (a call through a bad pointer leaves no unwind information at the instruction).
std::vector<uintptr_t> walkFramePointers(uintptr_t pc, uintptr_t sp, uintptr_t fp) {
    std::vector<uintptr_t> addresses{pc};
    uintptr_t returnAddress = 0;
    if (!platform::findModule(pc) &&
        platform::readMemory(&returnAddress, sp, sizeof(returnAddress)) == sizeof(returnAddress) &&
        returnAddress != 0) {
        addresses.push_back(returnAddress - 1);
    }
    while (addresses.size() < kMaxFrames && fp != 0 && fp % sizeof(uintptr_t) == 0) {
        uintptr_t record[2];
        if (platform::readMemory(record, fp, sizeof(record)) != sizeof(record) || record[1] == 0) break;
        addresses.push_back(record[1] - 1);
        if (record[0] <= fp) break;  // frames lie at rising addresses
        fp = record[0];
    }
    return addresses;
}

std::vector<uintptr_t> walkFromContext(const void* context) {
    const auto& registers = static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    auto pc = static_cast<uintptr_t>(registers.gregs[REG_RIP]);
    auto sp = static_cast<uintptr_t>(registers.gregs[REG_RSP]);
    auto fp = static_cast<uintptr_t>(registers.gregs[REG_RBP]);
#elif defined(__aarch64__)
    auto pc = static_cast<uintptr_t>(registers.pc);
    auto sp = static_cast<uintptr_t>(registers.sp);
    auto fp = static_cast<uintptr_t>(registers.regs[29]);
#endif
    // The unwinder runs from here through the signal frame; what lies before the
    // interrupted instruction is the handler's own and is dropped.
    backward::StackTrace trace;
    trace.load_from(reinterpret_cast<void*>(pc), kMaxFrames);
    if (trace.size() > 1 && reinterpret_cast<uintptr_t>(trace[0].addr) == pc) return addressesOf(trace);
    return walkFramePointers(pc, sp, fp);
}

__attribute__((noinline)) std::vector<uintptr_t> walkFromCaller() {
    // The unwinder records a caller at its return address minus one.
    void* caller = static_cast<char*>(__builtin_return_address(0)) - 1;
    backward::StackTrace trace;
    trace.load_from(caller, kMaxFrames);
    return addressesOf(trace);
}

}  // namespace

__attribute__((noinline)) Callstack captureCallstack(const void* context) {
    if (tCapturing) return {};
    CaptureScope scope;
    std::lock_guard<std::mutex> lock(callstackLock());
    refreshSymbolModules();
    std::vector<uintptr_t> addresses = context ? walkFromContext(context) : walkFromCaller();
    Callstack callstack;
    callstack.reserve(addresses.size());
    for (uintptr_t address : addresses) callstack.push_back(symbolizeAddress(address));
    return callstack;
}

__attribute__((noinline)) Callstack captureCallstackOffsetsOnly(const void* context) {
    if (tCapturing) return {};
    CaptureScope scope;
    std::vector<uintptr_t> addresses = context ? walkFromContext(context) : walkFromCaller();
    Callstack callstack;
    callstack.reserve(addresses.size());
    for (uintptr_t address : addresses) {
        CallstackFrame frame;
        if (auto module = platform::findModule(address)) {
            frame.module = module->path.substr(module->path.rfind('/') + 1);
            frame.symbol = "+0x0";
            frame.file = fmt::format("RVA:0x{:X}", address - module->base);
        } else {
            frame.file = "<none>";
        }
        callstack.push_back(std::move(frame));
    }
    return callstack;
}

void logCallstack(spdlog::logger& logger, const Callstack& callstack) {
    for (const auto& frame : callstack) {
        logger.error("    {}!{} ({}:{})", frame.module, frame.symbol, frame.file, frame.line);
    }
}

}  // namespace qv
