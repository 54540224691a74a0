#include "platform/ModuleList.h"

#include "platform/CommandLine.h"

#include <link.h>

#include <climits>

namespace qv::platform {
namespace {

LoadedModule describe(const dl_phdr_info& info) {
    uintptr_t low = UINTPTR_MAX;
    uintptr_t high = 0;
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const auto& segment = info.dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        uintptr_t start = info.dlpi_addr + segment.p_vaddr;
        uintptr_t end = start + segment.p_memsz;
        if (start < low) low = start;
        if (end > high) high = end;
    }
    LoadedModule module;
    if (low == UINTPTR_MAX) return module;
    module.base = low & ~uintptr_t{0xFFF};
    module.size = high - module.base;
    // The loader gives the main program an empty name.
    const char* name = info.dlpi_name;
    module.path = (name && *name) ? std::string(name) : executablePath();
    return module;
}

}  // namespace

std::vector<LoadedModule> listLoadedModules() {
    std::vector<LoadedModule> modules;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto module = describe(*info);
            if (module.size > 0) static_cast<std::vector<LoadedModule>*>(data)->push_back(std::move(module));
            return 0;
        },
        &modules);
    return modules;
}

std::optional<LoadedModule> findModule(uintptr_t address) {
    struct Search {
        uintptr_t address;
        std::optional<LoadedModule> found;
    } search{address, std::nullopt};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& s = *static_cast<Search*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD) continue;
                uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (s.address >= start && s.address < start + segment.p_memsz) {
                    s.found = describe(*info);
                    return 1;
                }
            }
            return 0;
        },
        &search);
    return search.found;
}

}  // namespace qv::platform
