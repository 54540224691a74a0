#include "platform/SafeMemory.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv::platform {
namespace {

constexpr size_t kPageSize = 4096;

// Where the kernel refuses process_vm_readv (some sandboxes do), a pipe tells readable
// from unreadable: write() into it fails with EFAULT instead of faulting.
size_t readThroughPipe(void* buffer, uintptr_t address, size_t size) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return 0;
    size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < size) {
        uintptr_t from = address + done;
        size_t chunk = kPageSize - (from % kPageSize);
        if (chunk > size - done) chunk = size - done;
        ssize_t written = ::write(fds[1], reinterpret_cast<const void*>(from), chunk);
        if (written <= 0) break;
        ssize_t got = ::read(fds[0], out + done, static_cast<size_t>(written));
        if (got != written) break;
        done += static_cast<size_t>(got);
        if (static_cast<size_t>(written) < chunk) break;
    }
    ::close(fds[0]);
    ::close(fds[1]);
    return done;
}

}  // namespace

size_t readMemory(void* buffer, uintptr_t address, size_t size) {
    if (size == 0) return 0;
    iovec local{buffer, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    // A direct system call: the sanitizer runtimes intercept the library wrapper.
    long got = ::syscall(SYS_process_vm_readv, ::getpid(), &local, 1UL, &remote, 1UL, 0UL);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EFAULT || errno == ENOMEM) return 0;
    return readThroughPipe(buffer, address, size);
}

void writeToStandardError(const char* text) {
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t n = ::write(STDERR_FILENO, text, length);
        if (n <= 0) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

}  // namespace qv::platform
