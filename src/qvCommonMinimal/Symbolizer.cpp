#include "qvCommonMinimal/Symbolizer.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elfutils/libdwfl.h>
#include <link.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace qv {
namespace {

// Names are cut where a 512-byte buffer would cut them, which keeps lines bounded.
constexpr size_t kMaxSymbolLength = 511;

// Separate debug files: beside the module, in its .debug folder, then under /usr/lib/debug.
char kDebugInfoPath[] = ":.debug:/usr/lib/debug";
char* gDebugInfoPath = kDebugInfoPath;

struct SymbolReader {
    Dwfl_Callbacks callbacks{};
    Dwfl* dwfl = nullptr;
    bool initialised = false;
    SymbolHandlerStatus status;
    unsigned long long loads = ~0ULL;
    unsigned long long unloads = ~0ULL;
};

SymbolReader& reader() {
    static SymbolReader* instance = new SymbolReader;  // crash paths use it during exit
    return *instance;
}

std::mutex gCallstackLock;

void ensureInitialised(SymbolReader& r) {
    if (r.initialised) return;
    r.initialised = true;
    r.callbacks.find_elf = dwfl_linux_proc_find_elf;
    r.callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
    r.callbacks.debuginfo_path = &gDebugInfoPath;
    r.dwfl = dwfl_begin(&r.callbacks);
    if (!r.dwfl) {
        int error = dwfl_errno();
        const char* text = dwfl_errmsg(error);
        r.status = {false, error, text ? text : "unknown error", {}};
        return;
    }
    r.status = {true, 0, {}, kDebugInfoPath};
}

std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    std::string text = (status == 0 && plain) ? plain.get() : name;
    if (text.size() > kMaxSymbolLength) text.resize(kMaxSymbolLength);
    return text;
}

std::string baseName(const char* path) {
    std::string text = path ? path : "";
    auto slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

}  // namespace

std::mutex& callstackLock() {
    return gCallstackLock;
}

SymbolHandlerStatus initSymbolHandler() {
    std::lock_guard<std::mutex> lock(gCallstackLock);
    auto& r = reader();
    ensureInitialised(r);
    refreshSymbolModules();
    return r.status;
}

void refreshSymbolModules() {
    auto& r = reader();
    ensureInitialised(r);
    if (!r.dwfl) return;
    struct Counters {
        unsigned long long loads = 0, unloads = 0;
    } counters;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t size, void* data) {
            if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof(info->dlpi_subs)) {
                auto& c = *static_cast<Counters*>(data);
                c.loads = info->dlpi_adds;
                c.unloads = info->dlpi_subs;
            }
            return 1;
        },
        &counters);
    if (counters.loads == r.loads && counters.unloads == r.unloads) return;
    r.loads = counters.loads;
    r.unloads = counters.unloads;
    dwfl_report_begin(r.dwfl);
    dwfl_linux_proc_report(r.dwfl, ::getpid());
    dwfl_report_end(r.dwfl, nullptr, nullptr);
}

CallstackFrame symbolizeAddress(uintptr_t address) {
    auto& r = reader();
    ensureInitialised(r);
    CallstackFrame frame;
    Dwfl_Module* module = r.dwfl ? dwfl_addrmodule(r.dwfl, address) : nullptr;
    if (!module) {
        frame.file = "<none>";
        return frame;
    }
    GElf_Off displacement = 0;
    GElf_Sym symbol;
    const char* raw = dwfl_module_addrinfo(module, address, &displacement, &symbol, nullptr, nullptr, nullptr);
    std::string name;
    if (raw) {
        name = demangle(raw);
    } else {
        displacement = 0;  // no symbol to be displaced from
    }

    Dwarf_Addr start = 0;
    const char* moduleName = dwfl_module_info(module, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr);
    frame.module = baseName(moduleName);

    Dwarf_Addr bias = 0;
    const bool fullSymbols = dwfl_module_getdwarf(module, &bias) != nullptr;
    if (!fullSymbols) {
        frame.symbol = fmt::format("{}+0x{:X}", name, displacement);
        frame.file = fmt::format("RVA:0x{:X}", address - start);
        return frame;
    }
    frame.symbol = std::move(name);
    if (Dwfl_Line* line = dwfl_module_getsrc(module, address)) {
        int lineNumber = 0;
        if (const char* file = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
            frame.file = file;
            frame.line = lineNumber;
            return frame;
        }
    }
    frame.file = fmt::format("+0x{:X}", displacement);
    return frame;
}

std::string symbolReaderPath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&dwfl_begin), &info) == 0 || !info.dli_fname) return {};
    return info.dli_fname;
}

std::string symbolReaderVersion() {
    const char* version = dwfl_version(nullptr);
    return version ? version : "";
}

}  // namespace qv
