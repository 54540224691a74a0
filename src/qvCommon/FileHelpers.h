#pragma once
// Where the user folder lies, the process-wide user-folder path, the narrow/wide
// conversions used for paths, and folder walks and batch file changes.
// File-system failures are thrown as std::filesystem::filesystem_error.

#include "qvCommonMinimal/FileSystem.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace qv {

// The Saved Games folder, or the legacy Documents folder when it cannot be found.
std::filesystem::path getSavedGamesFolder();

// The Documents folder where older builds kept the user folder; empty when unknown.
std::filesystem::path getLegacyDocumentsFolder();

// Set once at start-up, before other threads run; not locked.
void setUserFolderPath(const std::filesystem::path& path);

// The stored user folder, or the Saved Games folder itself while none is stored.
std::filesystem::path getUserFolderPath();

// One wide character per byte, sign-extended (0xE9 gives 0xFFE9); no code page.
std::u16string widenString(const std::string& text);

// UTF-8; an unpaired surrogate is encoded by its own value.
std::string wideStringToUtf8(const std::u16string& text);

// Whether the last component is exactly ".git" or ".plastic".
bool isVersionControlFolder(const std::filesystem::path& path);

// Normalised paths of the folders directly in the folder, in enumeration order.
// Throws when the folder cannot be opened (a missing one included).
std::vector<std::filesystem::path> listSubfolders(const std::filesystem::path& folder);

// Appends the folder, then each sub-folder's tree (version control and linked folders
// skipped), then the folder's own files. Throws "status" on an error other than not found.
void collectFolderTree(std::vector<std::filesystem::path>& paths, const std::filesystem::path& folder);

// Appends, without duplicates, the folders whose files' paths contain a pattern (compared
// as caseSensitive says) and the sub-folders whose own paths contain one (always
// case-sensitive), searching the tree below the folder without version control and linked
// folders. An empty pattern matches all. Throws when the folder cannot be opened.
void findMatchingFolders(std::vector<std::filesystem::path>& folders, const std::filesystem::path& folder,
                         const std::vector<std::string>& patterns, bool caseSensitive);

// False when a component, cut at its last ".", is exactly "con".
bool isPathFreeOfReservedName(const std::filesystem::path& path);

// Deletes each existing file after clearing its read-only state.
// Throws "permissions" or "remove"; the files before a failure stay deleted.
void removeFiles(std::set<std::filesystem::path> paths);

// Renames sources to the targets of the same position, up to the shorter set; a pair whose
// source is missing or whose target exists is left alone. Throws "permissions" or "rename".
void renameFiles(const std::set<std::filesystem::path>& sources, const std::set<std::filesystem::path>& targets);

}  // namespace qv
