#pragma once
// The content the program needs to start: the default tree of data/, as scripts/run lays it
// into the game folder.

#include <filesystem>

namespace qv::test {

inline void copyDefaultContent(const std::filesystem::path& folder) {
    std::filesystem::copy(QV_DEFAULT_CONTENT_DIR, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
}

}  // namespace qv::test
