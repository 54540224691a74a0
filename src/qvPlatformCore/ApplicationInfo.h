#pragma once
// What the process is: its title, build type and the workers of its three job queues.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qv {

enum class BuildType : int32_t {
    editor = 1,
    modder = 2,
    release = 3,
    beta = 4,
    server = 5,
    aiTester = 6,
};

// Shows a start-up failure to the user before any log exists.
using ErrorHook = std::function<void(const std::string&)>;

class ApplicationInfo {
public:
    // processorCount < 0 asks the system for the number of logical processors.
    ApplicationInfo(std::string title, BuildType buildType, int processorCount = -1);

    const std::string& getTitle() const { return title_; }
    BuildType getBuildType() const { return buildType_; }

    // Affinity masks, one per worker; every mask allows any processor.
    const std::vector<uint64_t>& getRenderWorkers() const { return renderWorkers_; }
    const std::vector<uint64_t>& getPhysicsWorkers() const { return physicsWorkers_; }
    const std::vector<uint64_t>& getLoadingWorkers() const { return loadingWorkers_; }

    // "IXO" and the build type's suffix. Throws SystemInitException for an unknown build type.
    std::string getFolderName() const;

    // The user folder: the saved-games folder (documents as fallback) plus getFolderName(),
    // created when missing. When it cannot be created, calls the hook (when given) and
    // throws SystemInitException with the same text.
    std::filesystem::path getDocumentsFolder(const ErrorHook& errorHook = {}) const;

private:
    std::string title_;
    BuildType buildType_;
    std::vector<uint64_t> renderWorkers_;
    std::vector<uint64_t> physicsWorkers_;
    std::vector<uint64_t> loadingWorkers_;
};

}  // namespace qv
