#pragma once
// Capture of a thread's call stack, each frame symbolised to module, function, file and line.

#include <spdlog/logger.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

struct CallstackFrame {
    std::string module;  // short name of the module, or empty
    std::string symbol;  // function name, possibly with "+0x" and the offset into it
    std::string file;    // source file, or a fallback text
    int32_t line = 0;    // source line, 0 when unknown
};

using Callstack = std::vector<CallstackFrame>;

// Captures the calling thread's stack; with a signal context (a ucontext_t*), the walk
// starts at the interrupted instruction. A capture entered again on a thread that is
// already capturing returns an empty stack instead of blocking.
Callstack captureCallstack(const void* context = nullptr);

// One error line per frame: "    module!symbol (file:line)".
void logCallstack(spdlog::logger& logger, const Callstack& callstack);

}  // namespace qv
