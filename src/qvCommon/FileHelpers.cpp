#include "qvCommon/FileHelpers.h"

#include "platform/KnownFolders.h"
#include "qvCommon/StringUtils.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace qv {
namespace {

fs::path userFolderPath;

void appendUnique(std::vector<fs::path>& paths, const fs::path& path) {
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
}

// A linked folder can lead back up the tree; recursive walks never follow one.
bool isWalkable(const fs::path& folder) {
    std::error_code ec;
    return !isVersionControlFolder(folder) && !fs::is_symlink(folder, ec);
}

bool contains(const std::string& text, const std::string& pattern) {
    return text.find(pattern) != std::string::npos;
}

}  // namespace

fs::path getSavedGamesFolder() {
    fs::path folder = platform::getSavedGamesKnownFolder();
    return folder.empty() ? getLegacyDocumentsFolder() : folder;
}

fs::path getLegacyDocumentsFolder() {
    return platform::getDocumentsKnownFolder();
}

void setUserFolderPath(const fs::path& path) {
    userFolderPath = path;
}

fs::path getUserFolderPath() {
    return userFolderPath.empty() ? getSavedGamesFolder() : userFolderPath;
}

std::u16string widenString(const std::string& text) {
    return toWide(text);
}

std::string wideStringToUtf8(const std::u16string& text) {
    return wideToUtf8(text);
}

bool isVersionControlFolder(const fs::path& path) {
    fs::path normal = normalizePath(path);
    if (!normal.has_filename()) normal = normal.parent_path();  // trailing separator
    const std::string name = normal.filename().string();
    return name == ".git" || name == ".plastic";
}

std::vector<fs::path> listSubfolders(const fs::path& folder) {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(normalizePath(folder))) {
        if (entry.is_directory()) folders.push_back(normalizePath(entry.path()));
    }
    return folders;
}

void collectFolderTree(std::vector<fs::path>& paths, const fs::path& folder) {
    paths.push_back(normalizePath(folder));
    std::error_code ec;
    fs::file_status status = fs::status(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) throw fs::filesystem_error("status", folder, ec);
    if (!fs::is_directory(status)) return;
    for (const auto& subfolder : listSubfolders(folder)) {
        if (isWalkable(subfolder)) collectFolderTree(paths, subfolder);
    }
    for (const auto& file : listDirectoryFiles(folder)) paths.push_back(normalizePath(file));
}

void findMatchingFolders(std::vector<fs::path>& folders, const fs::path& folder,
                         const std::vector<std::string>& patterns, bool caseSensitive) {
    for (const auto& file : listDirectoryFiles(folder)) {
        if (!file.has_parent_path()) continue;
        const std::string text = caseSensitive ? file.string() : toLower(file.string());
        for (const auto& pattern : patterns) {
            if (contains(text, caseSensitive ? pattern : toLower(pattern))) {
                appendUnique(folders, normalizePath(file.parent_path()));
            }
        }
    }
    for (const auto& subfolder : listSubfolders(folder)) {
        if (!isWalkable(subfolder)) continue;
        for (const auto& pattern : patterns) {
            if (contains(subfolder.string(), pattern)) appendUnique(folders, subfolder);
        }
        findMatchingFolders(folders, subfolder, patterns, caseSensitive);
    }
}

bool isPathFreeOfReservedName(const fs::path& path) {
    for (const auto& component : normalizePath(path)) {
        const std::string text = component.string();
        const size_t dot = text.rfind('.');
        if ((dot == std::string::npos ? text : text.substr(0, dot)) == "con") return false;
    }
    return true;
}

void removeFiles(std::set<fs::path> paths) {
    for (const auto& path : paths) {
        if (!pathExists(path)) continue;
        const fs::path normal = normalizePath(path);
        clearReadOnly(normal);
        fs::remove(normal);
    }
}

void renameFiles(const std::set<fs::path>& sources, const std::set<fs::path>& targets) {
    auto target = targets.begin();
    for (auto source = sources.begin(); source != sources.end() && target != targets.end(); ++source, ++target) {
        const fs::path from = normalizePath(*source);
        const fs::path to = normalizePath(*target);
        if (!pathExists(from) || pathExists(to)) continue;
        clearReadOnly(from);
        fs::rename(from, to);
    }
}

}  // namespace qv
