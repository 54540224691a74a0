#pragma once
// JSON startup command files: a file of flag names and values that sets the flags still at
// their defaults, and that can be rewritten to list every flag of the build by category.
// Nothing here logs or throws: every outcome comes back as text for the caller to log.
//
// Written form (each line tab-indented, a blank line and a banner before each category):
//   {
//
//       // ==================== core ====================
//       "log_file": "", // Override destination log filename
//       "log_info": "" // Loggers to be set to INFO
//   }

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qv {

// One line of a file to be written.
struct StartupFileEntry {
    std::string category;  // banner the line stands under
    std::string name;      // flag name, without dashes
    std::string value;     // JSON text after the colon
    std::string comment;   // text after "// ", or empty for none
};

inline constexpr const char* kNotInThisBuild = "not in this build";

// Sets each flag the file names that still holds its default. The file is outside input: only
// existing flags are set, values the flag library refuses are reported and skipped, and the
// flag library's own file- and environment-reading flags are refused. Returns the messages;
// a missing file gives none.
std::vector<std::string> readStartupFile(const std::filesystem::path& path);

// Rewrites the file to list every flag of the build, keeping the values already in it and
// moving names that no flag has to the end. Returns "" when the file was already complete
// (it is then left untouched), otherwise what happened. An unreadable or unparsable file is
// never rewritten.
std::string syncStartupFile(const std::filesystem::path& path);

// Every flag (its value from the members when present, else its default), then the members
// that name no flag under kNotInThisBuild. Members are keyed by their dash-less names.
std::vector<StartupFileEntry> buildStartupFileEntries(const std::map<std::string, nlohmann::json>& members);

// Writes the entries by way of a temporary file that replaces the target, so a failure
// leaves an existing file as it was. False on failure.
bool writeStartupFile(const std::filesystem::path& path, const std::vector<StartupFileEntry>& entries);

}  // namespace qv
