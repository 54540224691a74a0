#include "qxZef/ZefMain.h"

#include "platform/CommandLine.h"
#include "platform/GamePlatform.h"
#include "platform/MessageBox.h"
#include "qvCommon/FileHelpers.h"
#include "qvCommon/StringUtils.h"
#include "qvCommonMinimal/CrashGuard.h"
#include "qvCommonMinimal/Log.h"
#include "qvCommonMinimal/LogFolder.h"
#include "qvPlatformCore/ApplicationInfo.h"
#include "qxZef/Application.h"

#include <gflags/gflags.h>

#include <algorithm>

// Registered for tools that still set it; nothing reads it.
DEFINE_bool(disable_lpp, false, "Disable LPP");

namespace qv {

const std::vector<std::string>& allowedSwitches() {
    static const std::vector<std::string> switches{
        "-vr",       "-log_file",  "-log_off",   "-log_critical", "-log_error",       "-log_warning", "-log_info",
        "-log_debug", "-log_trace", "-url",      "-no_intro",     "-direct",          "-freeroaming_psw",
        "-dx12_dred"};
    return switches;
}

bool isAllowedArgument(const std::string& argument) {
    for (const auto& allowed : allowedSwitches()) {
        if (argument == allowed) return true;
        if (argument.size() > allowed.size() && argument.compare(0, allowed.size(), allowed) == 0 &&
            argument[allowed.size()] == '=') {
            return true;
        }
    }
    return false;
}

std::vector<std::string> parseCommandLine(const std::vector<std::string>& candidates) {
    std::vector<std::string> kept{platform::executablePath()};
    for (const auto& candidate : candidates) {
        if (isAllowedArgument(candidate)) kept.push_back(candidate);
    }
    std::vector<char*> argv;
    for (auto& arg : kept) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(kept.size());
    char** argvPointer = argv.data();
    gflags::ParseCommandLineNonHelpFlags(&argc, &argvPointer, false);
    return kept;
}

std::vector<std::string> chooseCommandLine(int argc, char** argv) {
    char buffer[512];
    int count = platform::GamePlatform::instance().getLaunchCommandLine(buffer, sizeof(buffer));
    if (count >= 1) {
        std::string line(buffer, static_cast<size_t>(count - 1));
        if (!line.empty()) {
            std::replace(line.begin(), line.end(), ';', ' ');
            return platform::splitCommandLine(line);
        }
    }
    return std::vector<std::string>(argv, argv + argc);
}

std::string argumentForLog(const std::string& argument) {
    static const std::string passwordSwitch = "-freeroaming_psw=";
    if (startsWith(argument, passwordSwitch) && argument.size() > passwordSwitch.size()) {
        return passwordSwitch + "***";
    }
    return argument;
}

int zefMain(int argc, char** argv) {
    platform::GamePlatform::instance().init();
    std::vector<std::string> arguments = parseCommandLine(chooseCommandLine(argc, argv));

    ApplicationInfo info("Quorvet Lindra ZEF", BuildType::release);
    std::filesystem::path userFolder =
        info.getDocumentsFolder([](const std::string& text) { platform::showErrorMessage(text); });
    setUserFolderPath(userFolder);
    initLogFolder(userFolder, 10);

    installVectoredHandler();
    initCrashDumps(userFolder);

    auto& log = getCategoryLogger(LogCategory::others);
    log->info("Application Title: {}", info.getTitle());
    log->info("Documents Path: {}", userFolder.string());
    log->info("Arguments: {}", arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) log->info("\t{}: {}", i, argumentForLog(arguments[i]));
    log->info("Threads - Render: {} - Physics: {} - Loading: {}", info.getRenderWorkers().size(),
              info.getPhysicsWorkers().size(), info.getLoadingWorkers().size());
    logMemoryStatus();

    int exitCode = runGuarded([&info] { return runApplication(info); });

    removeVectoredHandler();
    flushLogSinks();
    return exitCode;
}

}  // namespace qv
