#include "qxZef/Application.h"

#include "platform/CommandLine.h"
#include "platform/GamePlatform.h"
#include "qvCommon/CommunicationChannelQueue.h"
#include "qvCommon/ContentDatabase.h"
#include "qvCommon/NullUiChannel.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/UserDataStore.h"
#include "qvCommonMinimal/FileSystem.h"
#include "qvCommonMinimal/Log.h"
#include "qvPlatformCore/ApplicationInfo.h"
#include "qxZef/ClientApplication.h"
#include "qxZef/GpuCrashGuard.h"

#include <spawn.h>

#include <cstring>
#include <filesystem>

extern char** environ;

namespace fs = std::filesystem;

namespace qv {

bool spawnProcess(const std::vector<std::string>& argv, std::string& error) {
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int result = posix_spawn(&pid, argv.front().c_str(), nullptr, nullptr, args.data(), environ);
    if (result != 0) {
        error = std::strerror(result);
        return false;
    }
    return true;
}

SteamCallbacks::SteamCallbacks(IClientApplication* client, ProcessStarter starter)
    : client_(client), starter_(starter ? std::move(starter) : ProcessStarter(spawnProcess)) {}

SteamCallbacks::~SteamCallbacks() {
    unregisterCallback();
}

void SteamCallbacks::registerCallback() {
    registration_ = platform::GamePlatform::instance().registerCallback(
        platform::kNewUrlLaunchParametersCallback,
        [this](const platform::NewUrlLaunchParameters&) { onNewLaunchQueryParameters(); });
    registered_ = true;
}

void SteamCallbacks::unregisterCallback() {
    if (!registered_) return;
    platform::GamePlatform::instance().unregisterCallback(registration_);
    registered_ = false;
}

void SteamCallbacks::onNewLaunchQueryParameters() {
    std::string executable = platform::executablePath();
    char buffer[512];
    int count = platform::GamePlatform::instance().getLaunchCommandLine(buffer, sizeof(buffer));
    std::string line = count >= 1 ? std::string(buffer, static_cast<size_t>(count - 1)) : std::string();

    std::vector<std::string> argv{executable};
    if (!line.empty()) {
        auto parts = platform::splitCommandLine(line);
        argv.insert(argv.end(), parts.begin(), parts.end());
    }
    std::string error;
    if (!starter_(argv, error)) {
        // Quitting now would leave the user with no program at all.
        getCategoryLogger(LogCategory::platformClient)
            ->error("Couldn't start a new instance for the launch link: {}", error);
        return;
    }
    client_->submitQuit();
}

int runApplication(const ApplicationInfo& info) {
    auto gpuCrashGuard = std::make_unique<GpuCrashGuard>(&info);
    auto resourceManager = std::make_unique<ResourceManager>(info.getLoadingWorkers());

    if (pathExists(fs::current_path() / "content.qvpkg")) resourceManager->mountPackFile("content.qvpkg");

    fs::path modsFolder = info.getDocumentsFolder() / "mods";
    for (const auto& package : listDirectoryFiles(modsFolder, {".qvpkg"})) resourceManager->mountPackFile(package);
    resourceManager->addLooseFileRoot(modsFolder);

    auto userDataStore = std::make_unique<UserDataStore>(*resourceManager, info.getDocumentsFolder());
    switch (info.getBuildType()) {
        case BuildType::editor:
        case BuildType::release:
        case BuildType::beta:
        case BuildType::aiTester: userDataStore->migrateLegacyUserFolder(info.getFolderName()); break;
        default: break;
    }

    loadSharedDataTables(*userDataStore);

    installNullUiDefaultHandler();
    auto zefClientChannel = std::make_unique<CommunicationChannelQueue>("ZefClient");

    auto client = createClientApplication(info, *userDataStore);
    auto steamCallbacks = std::make_unique<SteamCallbacks>(client.get());
    steamCallbacks->registerCallback();

    int result = client->MainLoop();

    steamCallbacks->unregisterCallback();
    steamCallbacks.reset();
    client.reset();
    zefClientChannel.reset();
    userDataStore.reset();
    resourceManager.reset();
    gpuCrashGuard.reset();
    return result;
}

}  // namespace qv
