#pragma once
// The process's symbol reader: turns code addresses into module, function, source file
// and line with the debug information of the loaded modules (libdw). Every user goes
// through the call-stack lock.

#include "qvCommonMinimal/Callstack.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace qv {

// Held for the whole of every capture: module refresh, walk and lookups.
std::mutex& callstackLock();

struct SymbolHandlerStatus {
    bool ok = false;
    int errorCode = 0;
    std::string errorText;
    std::string searchPath;  // where separate debug files are looked for
};

// Sets the reader up once for the process; later calls give the first outcome.
// Takes the call-stack lock.
SymbolHandlerStatus initSymbolHandler();

// Both expect the call-stack lock held and set the reader up on first use.
// Re-reads the module list when the loader has loaded or unloaded something.
void refreshSymbolModules();
CallstackFrame symbolizeAddress(uintptr_t address);

// A capture for places with little stack (a small signal stack): the walk only, each frame
// named by its module and module-relative address as for a module without symbols.
Callstack captureCallstackOffsetsOnly(const void* context = nullptr);

// The symbol reader library's file and version, for the start-up log.
std::string symbolReaderPath();
std::string symbolReaderVersion();

}  // namespace qv
