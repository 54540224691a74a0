#pragma once
// Whether a debugger is attached, and its output channel (the tracer reads standard error).

#include <string_view>

namespace qv::platform {

// True when another process traces this one (TracerPid in /proc/self/status).
bool isDebuggerPresent();

// Writes text for an attached debugger; without one it writes nothing.
void outputDebugString(std::string_view text);

}  // namespace qv::platform
