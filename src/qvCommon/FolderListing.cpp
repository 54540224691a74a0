#include "qvCommon/FolderListing.h"

#include "qvCommonMinimal/FileSystem.h"

#include <system_error>

namespace fs = std::filesystem;

namespace qv {

std::vector<fs::path> listSubdirectories(const fs::path& folder) {
    std::vector<fs::path> folders;
    if (!pathExists(folder)) return folders;
    for (const auto& entry : fs::directory_iterator(normalizePath(folder))) {
        std::error_code ec;
        const bool isFolder = entry.is_directory(ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            throw fs::filesystem_error("directory_entry::status", entry.path(), ec);
        }
        if (isFolder) folders.push_back(normalizePath(entry.path()));
    }
    return folders;
}

}  // namespace qv
