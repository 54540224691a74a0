#include "qvPlatformCore/ApplicationInfo.h"

#include "qvCommon/FileHelpers.h"
#include "qvCommonMinimal/Exceptions.h"

#include <fmt/format.h>
#include <gflags/gflags.h>

#include <system_error>
#include <thread>

DEFINE_bool(minimumcores, false, "Use only the minimum supported number of cores");

namespace qv {
namespace {

constexpr uint64_t kAnyProcessor = ~uint64_t{0};

}  // namespace

ApplicationInfo::ApplicationInfo(std::string title, BuildType buildType, int processorCount)
    : title_(std::move(title)), buildType_(buildType) {
    if (processorCount < 0) processorCount = static_cast<int>(std::thread::hardware_concurrency());
    renderWorkers_.assign(2, kAnyProcessor);
    physicsWorkers_.assign(2, kAnyProcessor);
    loadingWorkers_.assign(1, kAnyProcessor);
    if (FLAGS_minimumcores) return;
    // Every processor beyond the eighth gets one more worker, in this cycle.
    std::vector<uint64_t>* cycle[] = {&physicsWorkers_, &renderWorkers_, &physicsWorkers_, &renderWorkers_,
                                      &loadingWorkers_};
    for (int extra = 0; extra < processorCount - 8; ++extra) cycle[extra % 5]->push_back(kAnyProcessor);
}

std::string ApplicationInfo::getFolderName() const {
    switch (buildType_) {
        case BuildType::editor: return "IXO-Editor";
        case BuildType::modder: return "IXO-Modder";
        case BuildType::release: return "IXO";
        case BuildType::beta: return "IXO-Beta";
        case BuildType::server: return "IXO-Server";
        case BuildType::aiTester: return "IXO-AiTester";
    }
    throw SystemInitException(fmt::format("Unknown build type {}", static_cast<int>(buildType_)));
}

std::filesystem::path ApplicationInfo::getDocumentsFolder(const ErrorHook& errorHook) const {
    std::string folderName = getFolderName();
    std::filesystem::path folder = getSavedGamesFolder() / folderName;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        std::string text = fmt::format(
            "Can't create {} folder in Documents.\n\nPlease check the user permissions of the folder.", folderName);
        if (errorHook) errorHook(text);
        throw SystemInitException(text);
    }
    return folder;
}

}  // namespace qv
