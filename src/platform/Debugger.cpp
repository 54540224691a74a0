#include "platform/Debugger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace qv::platform {

bool isDebuggerPresent() {
    // Read with plain system calls: this runs on crash paths too.
    int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof(buffer) - 1);
    ::close(fd);
    if (n <= 0) return false;
    buffer[n] = '\0';
    const char* tracer = std::strstr(buffer, "TracerPid:");
    if (!tracer) return false;
    return std::strtol(tracer + std::strlen("TracerPid:"), nullptr, 10) != 0;
}

void outputDebugString(std::string_view text) {
    if (!isDebuggerPresent()) return;
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
        if (n <= 0) return;
        written += static_cast<size_t>(n);
    }
}

}  // namespace qv::platform
