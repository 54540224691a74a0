#include "qvCommonMinimal/FileSystem.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace qv {

fs::path normalizePath(const fs::path& path) {
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return fs::path(text).lexically_normal();
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(normalizePath(path), ec) && !ec;
}

bool createDirectories(const fs::path& path) {
    return fs::create_directories(normalizePath(path));
}

std::vector<fs::path> listDirectoryFiles(const fs::path& folder, const std::vector<std::string>& extensions) {
    std::vector<fs::path> files;
    fs::path normal = normalizePath(folder);
    std::error_code ec;
    if (!fs::is_directory(normal, ec)) return files;
    for (const auto& entry : fs::directory_iterator(normal)) {
        if (!entry.is_regular_file()) continue;
        if (!extensions.empty()) {
            std::string extension = entry.path().extension().string();
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
        }
        files.push_back(normalizePath(entry.path()));
    }
    return files;
}

void listFolderFiles(const fs::path& folder, std::vector<fs::path>& files) {
    std::error_code ec;
    fs::file_status status = fs::status(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) throw fs::filesystem_error("status", folder, ec);
    if (!fs::is_directory(status)) return;
    for (auto& file : listDirectoryFiles(folder)) files.push_back(normalizePath(file));
}

void clearReadOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace qv
