#pragma once
// Writes a crash dump of this process in the format of MinidumpFormat.h. Built to run
// inside a signal handler: system calls only, no allocation, fixed buffers.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qv::platform {

struct MinidumpRequest {
    uint32_t exceptionCode = 0;
    int signal = 0;      // 0 for a C++ exception
    int signalCode = 0;  // si_code
    uintptr_t faultAddress = 0;
    uintptr_t instructionAddress = 0;
    const void* context = nullptr;  // ucontext_t of the failure; null takes the writer's own registers
    int threadId = 0;
    std::string_view threadName;
    std::string_view buildVersion;
    std::span<const std::string> frames;  // symbolised frames, innermost first
    int64_t timeUtc = 0;
};

enum class MinidumpResult {
    written,
    fileExists,    // a file of that name is there already; it is left alone
    createFailed,  // the file could not be created
    writeFailed,   // the file was created but not all of it written
};

// One caller at a time: the scratch buffers are shared.
MinidumpResult writeMinidump(const char* path, uint32_t dumpType, const MinidumpRequest& request);

}  // namespace qv::platform
