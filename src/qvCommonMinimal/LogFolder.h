#pragma once
// Each run logs into a new dated file in the "Logs" folder of the user folder; the newest
// earlier logs are kept, older ones deleted.

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// Removes the root "log.txt" of older builds, rotates "Logs" keeping `keep` earlier files,
// and starts the loggers on a new "log-yymmdd-hhmmss.txt".
void initLogFolder(const std::filesystem::path& userFolder, size_t keep);

// Local time as yymmdd, separator, hhmmss.
std::string makeLogTimestamp(const std::string& separator);

// Whether a file name is one of the rotated logs ("^log-\d{6}-\d{6}.txt$").
bool isRotatedLogName(const std::string& fileName);

// Deletes the files from index `first` on; stops at the first failure and says so.
void deleteLogFilesFrom(const std::vector<std::filesystem::path>& sortedPaths, size_t first);

}  // namespace qv
