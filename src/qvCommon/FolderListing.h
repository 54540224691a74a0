#pragma once
// Sub-folders of a folder on disk; files are listed by listDirectoryFiles
// (qvCommonMinimal/FileSystem.h).

#include <filesystem>
#include <vector>

namespace qv {

// Normalised paths of the folders directly in the folder (links followed), in the file
// system's enumeration order; empty when the folder does not exist. Throws
// std::filesystem::filesystem_error when an existing folder cannot be listed.
std::vector<std::filesystem::path> listSubdirectories(const std::filesystem::path& folder);

}  // namespace qv
