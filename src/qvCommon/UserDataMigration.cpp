// The one-time move of the user folder from Documents, where older builds kept it.

#include "qvCommon/FileHelpers.h"
#include "qvCommon/UserDataStore.h"

#include <system_error>

namespace fs = std::filesystem;

namespace qv {

void UserDataStore::migrateLegacyUserFolder(const std::string& userFolderName) {
    try {
        const fs::path legacyBase = getLegacyDocumentsFolder();
        const fs::path currentBase = getSavedGamesFolder();
        if (legacyBase.empty() || currentBase.empty()) return;
        const fs::path source = legacyBase / userFolderName;
        const fs::path destination = currentBase / userFolderName;

        // Without a Saved Games folder both lookups give Documents: a folder is never
        // copied onto itself.
        std::error_code ec;
        if (fs::equivalent(source, destination, ec)) return;

        const bool sourceQualifies = fs::exists(source) && !fs::is_empty(source);
        const bool destinationQualifies = fs::exists(destination) && isFolderEmptyExceptLog(destination);
        if (sourceQualifies && destinationQualifies) {
            fs::copy(source, destination,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                         fs::copy_options::copy_symlinks);
        }
    } catch (const fs::filesystem_error&) {
        // An interrupted copy keeps what it copied; the user's old folder is left as it is.
    }
}

}  // namespace qv
