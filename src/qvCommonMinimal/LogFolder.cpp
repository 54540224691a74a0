#include "qvCommonMinimal/LogFolder.h"

#include "platform/MessageBox.h"
#include "qvCommonMinimal/FileSystem.h"
#include "qvCommonMinimal/Log.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

namespace qv {

std::string makeLogTimestamp(const std::string& separator) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[48];
    char time[48];
    std::snprintf(date, sizeof(date), "%02d%02d%02d", local.tm_year + 1900 - 2000, local.tm_mon + 1, local.tm_mday);
    std::snprintf(time, sizeof(time), "%02d%02d%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return date + separator + time;
}

bool isRotatedLogName(const std::string& fileName) {
    static const std::regex pattern(R"(^log-\d{6}-\d{6}.txt$)", std::regex::ECMAScript);
    return std::regex_match(fileName, pattern);
}

void deleteLogFilesFrom(const std::vector<fs::path>& sortedPaths, size_t first) {
    try {
        for (size_t i = first; i < sortedPaths.size(); ++i) {
            fs::path path = normalizePath(sortedPaths[i]);
            clearReadOnly(path);
            fs::remove(path);
        }
    } catch (...) {
        platform::showErrorMessage("System exception deleting old log files.");
    }
}

void initLogFolder(const fs::path& userFolder, size_t keep) {
    fs::path oldRootLog = userFolder / "log.txt";
    if (pathExists(oldRootLog)) {
        try {
            fs::path path = normalizePath(oldRootLog);
            clearReadOnly(path);
            fs::remove(path);
        } catch (const fs::filesystem_error& error) {
            platform::showErrorMessage(error.what());
        }
    }

    fs::path logFolder = userFolder / "Logs";
    try {
        createDirectories(logFolder);
    } catch (const fs::filesystem_error& error) {
        platform::showErrorMessage(error.what());
        throw;
    }

    std::vector<fs::path> files;
    listFolderFiles(logFolder, files);
    std::vector<fs::path> candidates;
    for (const auto& file : files) {
        if (isRotatedLogName(file.filename().string())) candidates.push_back(file);
    }
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    if (candidates.size() > keep) deleteLogFilesFrom(candidates, keep);

    // A second start within the same second would reuse, and truncate, the earlier run's
    // file: wait for a free name instead (the stamp changes every second).
    fs::path logFile = normalizePath(logFolder / ("log-" + makeLogTimestamp("-") + ".txt"));
    for (int attempt = 0; attempt < 30 && pathExists(logFile); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        logFile = normalizePath(logFolder / ("log-" + makeLogTimestamp("-") + ".txt"));
    }
    initLoggers(logFile);
}

}  // namespace qv
