#pragma once
// Reads of this process's own memory at addresses that may be bad: an unmapped or
// unreadable address gives a short count instead of a fault. Safe in a signal handler.

#include <cstddef>
#include <cstdint>

namespace qv::platform {

// Copies up to size bytes from address into buffer and returns how many bytes, counted
// from the start, could be read (0 when the first byte cannot).
size_t readMemory(void* buffer, uintptr_t address, size_t size);

// Writes all of text to standard error with plain system calls.
void writeToStandardError(const char* text);

}  // namespace qv::platform
