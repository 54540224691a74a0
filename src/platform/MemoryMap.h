#pragma once
// Walks this process's memory mappings (/proc/self/maps) without allocating, so that
// crash dumps can use it from a signal handler.

#include <cstdint>
#include <string_view>

namespace qv::platform {

struct MemoryMapping {
    uintptr_t start = 0;
    uintptr_t end = 0;  // one past the last byte
    bool readable = false;
    bool writable = false;
    bool executable = false;
    bool fileBacked = false;  // mapped from a file (inode not 0)
    std::string_view name;    // path or "[heap]", "[stack]", ...; valid during the visit only
};

// Return false from the visitor to stop. Returns false when the map cannot be read.
using MappingVisitor = bool (*)(const MemoryMapping& mapping, void* user);
bool forEachMapping(MappingVisitor visitor, void* user);

// The mapping that holds the address.
bool findMapping(uintptr_t address, MemoryMapping& found);

}  // namespace qv::platform
