#pragma once
// Path and folder helpers shared by start-up, logging, crash dumps and the user data.
// Paths are UTF-8 std::filesystem paths; "\" in a path is taken as a separator.

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// Lexically normal form: "\" turned into "/", "." and ".." folded.
std::filesystem::path normalizePath(const std::filesystem::path& path);

// Whether the normalised path exists; false also when the test itself fails.
bool pathExists(const std::filesystem::path& path);

// Creates the folder with its missing parents; true when a folder was created.
// Throws std::filesystem::filesystem_error ("create_directories") on failure.
bool createDirectories(const std::filesystem::path& path);

// Normalised paths of the regular files directly in the folder whose extension is one of
// the given ones (all files when none is given); empty when the folder does not exist.
// Throws std::filesystem::filesystem_error on a listing failure.
std::vector<std::filesystem::path> listDirectoryFiles(const std::filesystem::path& folder,
                                                      const std::vector<std::string>& extensions = {});

// Appends the regular files directly in the folder, normalised, to files. A missing folder
// or a file appends nothing; a status error other than "not found" throws ("status").
void listFolderFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files);

// Clears the read-only state of a file (gives the owner write permission).
// Throws std::filesystem::filesystem_error ("permissions").
void clearReadOnly(const std::filesystem::path& path);

}  // namespace qv
