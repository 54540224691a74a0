#pragma once
// One resource manager and one scratch folder for a whole run, for targets whose reader
// loads a message file through the manager: a manager made per input starts and stops its
// loading worker each time, which slows a run a hundredfold. Each input overwrites the same
// file, so the manager's path cache stays one entry; the folder goes when the run ends.

#include "FuzzTempFolder.h"

#include "qvCommon/ResourceManager.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace qv::fuzz {

// Never destroyed: its worker must outlive every input, and nothing waits for it at exit.
inline ResourceManager& runResources() {
    static ResourceManager* manager = new ResourceManager({});
    return *manager;
}

// The input as the run's file of that name.
inline std::filesystem::path writeRunFile(const std::string& name, const uint8_t* data, size_t size) {
    static const FuzzTempFolder folder;
    return folder.write(name, data, size);
}

}  // namespace qv::fuzz
