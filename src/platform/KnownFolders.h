#pragma once
// The user's well-known folders, found the freedesktop way: the data folder stands for
// Saved Games and the XDG documents folder for Documents.

#include <filesystem>

namespace qv::platform {

// $XDG_DATA_HOME, or ~/.local/share; created when missing (best effort). Empty when no
// absolute location can be found (no usable $XDG_DATA_HOME and no home folder).
std::filesystem::path getSavedGamesKnownFolder();

// $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config when unset), else ~/Documents. Never created. Empty without a home folder.
std::filesystem::path getDocumentsKnownFolder();

// The user's home: $HOME when absolute, else the password database. Empty when unknown.
std::filesystem::path getHomeFolder();

}  // namespace qv::platform
