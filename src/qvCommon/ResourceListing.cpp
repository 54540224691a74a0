// The listings of the resource manager: packed entries and loose roots merged.

#include "qvCommon/FolderListing.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/FileSystem.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace qv {
namespace {

std::vector<std::string> withLeadingDots(const std::vector<std::string>& extensions) {
    std::vector<std::string> result;
    for (const auto& extension : extensions) {
        result.push_back(extension.empty() || extension[0] != '.' ? "." + extension : extension);
    }
    return result;
}

// The lookup form of a folder; "a\b\" names the same folder as "a\b".
std::string folderKey(const fs::path& folder) {
    std::string key = normalizeResourcePath(folder.string());
    while (key.size() > 1 && key.back() == '\\') key.pop_back();
    return key;
}

// Appends the lookup paths of the entries directly in the folder whose extension is one of
// the wanted ones (every entry when none is wanted), as native paths.
void appendPacked(const std::vector<PackedPath>& entries, const std::string& key,
                  const std::vector<std::string>& wanted, std::vector<fs::path>& result) {
    auto it = std::lower_bound(entries.begin(), entries.end(), key, [](const PackedPath& entry, const std::string& k) {
        return comparePaths(entry.parent, k) < 0;
    });
    for (; it != entries.end() && comparePaths(it->parent, key) == 0; ++it) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), pathExtension(it->path)) == wanted.end()) {
            continue;
        }
        result.push_back(normalizePath(it->path));
    }
}

std::vector<fs::path> sortedOnce(std::vector<fs::path> paths) {
    const auto order = [](const fs::path& a, const fs::path& b) { return comparePaths(a.native(), b.native()); };
    std::sort(paths.begin(), paths.end(), [&](const fs::path& a, const fs::path& b) { return order(a, b) < 0; });
    const auto same = [&](const fs::path& a, const fs::path& b) { return order(a, b) == 0; };
    paths.erase(std::unique(paths.begin(), paths.end(), same), paths.end());
    return paths;
}

}  // namespace

std::vector<fs::path> ResourceManager::listFiles(const fs::path& folder,
                                                 const std::optional<std::vector<std::string>>& extensions) const {
    if ((extensions && extensions->empty()) || folder.empty()) return {};
    const std::vector<std::string> wanted = extensions ? withLeadingDots(*extensions) : std::vector<std::string>{};

    if (normalizePath(folder).is_absolute()) return sortedOnce(listDirectoryFiles(folder, wanted));

    std::vector<fs::path> files;
    appendPacked(packedFiles_, folderKey(folder), wanted, files);
    for (const auto& root : looseRoots_) {
        for (const auto& file : listDirectoryFiles(root / folder, wanted)) {
            files.push_back(normalizePath(folder / file.filename()));
        }
    }
    return sortedOnce(std::move(files));
}

std::vector<fs::path> ResourceManager::listFiles(const fs::path& folder,
                                                 const std::optional<std::string>& extension) const {
    if (!extension) return listFiles(folder, std::optional<std::vector<std::string>>());
    return listFiles(folder, std::optional<std::vector<std::string>>(std::vector<std::string>{*extension}));
}

std::vector<fs::path> ResourceManager::listSubdirectories(const fs::path& folder) const {
    if (folder.empty()) return {};
    if (normalizePath(folder).is_absolute()) return sortedOnce(qv::listSubdirectories(folder));

    std::vector<fs::path> folders;
    appendPacked(packedDirectories_, folderKey(folder), {}, folders);
    for (const auto& root : looseRoots_) {
        for (const auto& subfolder : qv::listSubdirectories(root / folder)) {
            folders.push_back(normalizePath(folder / subfolder.filename()));
        }
    }
    return sortedOnce(std::move(folders));
}

}  // namespace qv
