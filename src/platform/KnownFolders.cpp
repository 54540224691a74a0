#include "platform/KnownFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace qv::platform {
namespace {

// Relative values are invalid by the XDG rules and are ignored.
fs::path absoluteEnvPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    fs::path path(value);
    return path.is_absolute() ? path : fs::path();
}

// One line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path in
// quotes, with backslash escapes. Anything else is not a usable entry.
std::optional<fs::path> parseDocumentsLine(const std::string& line, const fs::path& home) {
    static const std::string kKey = "XDG_DOCUMENTS_DIR";
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, kKey.size(), kKey) != 0) return std::nullopt;
    at = line.find_first_not_of(" \t", at + kKey.size());
    if (at == std::string::npos || line[at] != '=') return std::nullopt;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line[at] != '"') return std::nullopt;
    ++at;

    std::string value;
    static const std::string kHome = "$HOME";
    if (line.compare(at, kHome.size(), kHome) == 0 && (line[at + kHome.size()] == '/' || line[at + kHome.size()] == '"')) {
        value = home.string();
        at += kHome.size();
    } else if (line[at] != '/') {
        return std::nullopt;
    }
    for (; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size()) ++at;
        value += line[at];
    }
    if (at >= line.size()) return std::nullopt;  // no closing quote
    return fs::path(value);
}

fs::path documentsFromUserDirs(const fs::path& home) {
    fs::path configHome = absoluteEnvPath("XDG_CONFIG_HOME");
    if (configHome.empty()) configHome = home / ".config";
    std::ifstream file(configHome / "user-dirs.dirs");
    fs::path found;
    std::string line;
    while (std::getline(file, line)) {
        if (auto path = parseDocumentsLine(line, home)) found = *path;  // the last entry wins
    }
    return found;
}

}  // namespace

fs::path getHomeFolder() {
    if (fs::path home = absoluteEnvPath("HOME"); !home.empty()) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
        result->pw_dir == nullptr) {
        return {};
    }
    fs::path home(result->pw_dir);
    return home.is_absolute() ? home : fs::path();
}

fs::path getSavedGamesKnownFolder() {
    fs::path folder = absoluteEnvPath("XDG_DATA_HOME");
    if (folder.empty()) {
        fs::path home = getHomeFolder();
        if (home.empty()) return {};
        folder = home / ".local" / "share";
    }
    // A folder that cannot be made is still the answer: making the user folder inside it
    // then fails loudly, instead of the user's data moving elsewhere without a word.
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

fs::path getDocumentsKnownFolder() {
    if (fs::path documents = absoluteEnvPath("XDG_DOCUMENTS_DIR"); !documents.empty()) return documents;
    fs::path home = getHomeFolder();
    if (home.empty()) return {};
    if (fs::path documents = documentsFromUserDirs(home); !documents.empty()) return documents;
    return home / "Documents";
}

}  // namespace qv::platform
