#pragma once
// The executable and shared objects mapped into this process, as the dynamic loader
// reports them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::platform {

struct LoadedModule {
    std::string path;    // full path, the main program's too
    uintptr_t base = 0;  // lowest mapped address of the module
    uint64_t size = 0;   // bytes from base to the end of its last loaded segment
};

std::vector<LoadedModule> listLoadedModules();

// The module whose loaded range holds the address.
std::optional<LoadedModule> findModule(uintptr_t address);

}  // namespace qv::platform
