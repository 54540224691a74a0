#pragma once
// The player's own settings, presets, profiles, saves and results as message files in the
// user folder, falling back to read-only default copies under "system" in the content.
// A missing file is never an exception. Failures that are: a binary copy that cannot be
// read or written (ResourceException), a text copy that cannot be written
// (EditorException), a name or sub-folder that would leave its folder (DataException),
// and file-system errors (std::filesystem::filesystem_error).

#include "qvCommon/UserDataPaths.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qv {

class ResourceManager;

using Subfolders = std::vector<std::filesystem::path>;

class UserDataStore {
public:
    // Creates the root folder when missing.
    UserDataStore(ResourceManager& resourceManager, std::filesystem::path rootPath);

    std::filesystem::path getRootPath() const { return rootPath_; }
    std::filesystem::path getModsPath() const { return rootPath_ / "mods"; }
    // The manager through which the store reads the content tree.
    ResourceManager& getResourceManager() const { return resourceManager_; }

    static std::filesystem::path makeFilePath(const std::filesystem::path& root, const std::u16string& name,
                                              const google::protobuf::Descriptor* type, UserDataCategory category,
                                              const Subfolders& subfolders, bool useFullTypeName, bool textForm);

    // In the user folder only.
    bool fileExists(const std::u16string& name, const google::protobuf::Descriptor* type, UserDataCategory category,
                    const Subfolders& subfolders = {}, bool useFullTypeName = false, bool textForm = false) const;
    bool fileExists(const std::u16string& name, const std::string& extension, UserDataCategory category,
                    const Subfolders& subfolders = {}) const;

    // In the default tree only.
    bool defaultFileExists(const std::u16string& name, const google::protobuf::Descriptor* type,
                           UserDataCategory category, const Subfolders& subfolders = {}, bool useFullTypeName = false,
                           bool textForm = false) const;
    bool defaultFileExists(const std::u16string& name, const std::string& extension, UserDataCategory category,
                           const Subfolders& subfolders = {}) const;

    // The user copy, else the default copy. False, with message untouched, when neither
    // exists or a text copy does not parse.
    bool loadMessage(const std::u16string& name, google::protobuf::Message& message, UserDataCategory category,
                     const Subfolders& subfolders = {}, bool useFullTypeName = false, bool textForm = false) const;
    bool loadDefaultMessage(const std::u16string& name, google::protobuf::Message& message, UserDataCategory category,
                            const Subfolders& subfolders = {}, bool useFullTypeName = false,
                            bool textForm = false) const;

    // Binary form; with use_dev_saving_mode both forms are kept in step: the user's binary
    // copy wins and rewrites its text twin, a text copy alone rebuilds the binary one.
    bool loadMessageBothForms(const std::u16string& name, google::protobuf::Message& message,
                              UserDataCategory category, const Subfolders& subfolders = {},
                              bool useFullTypeName = false);

    // True when written; false when a text form cannot be printed.
    bool saveMessage(const std::u16string& name, const google::protobuf::Message& message, UserDataCategory category,
                     const Subfolders& subfolders = {}, bool useFullTypeName = false, bool textForm = false);
    // Writes below the working folder ("system/...").
    bool saveDefaultMessage(const std::u16string& name, const google::protobuf::Message& message,
                            UserDataCategory category, const Subfolders& subfolders = {},
                            bool useFullTypeName = false, bool textForm = false);
    // Binary form; with use_dev_saving_mode the text form first, and nothing more when it fails.
    bool saveMessageBothForms(const std::u16string& name, const google::protobuf::Message& message,
                              UserDataCategory category, const Subfolders& subfolders = {},
                              bool useFullTypeName = false);

    // True when the user copy was deleted or was not there.
    bool removeFile(const std::u16string& name, const google::protobuf::Descriptor* type, UserDataCategory category,
                    const Subfolders& subfolders = {}, bool useFullTypeName = false, bool textForm = false);
    bool removeFile(const std::u16string& name, const std::string& extension, UserDataCategory category,
                    const Subfolders& subfolders = {});

    // The files of one form in the category folder, user and default copies apart.
    UserDataFileLists listFiles(UserDataCategory category, const google::protobuf::Descriptor* type,
                                const Subfolders& subfolders = {}, bool useFullTypeName = false,
                                bool textForm = false) const;

    // Base name to path of the binary files of a type: the defaults in "system", replaced by
    // the user's files of the same base name in the root of the user folder.
    std::map<std::string, std::filesystem::path> mapFilesByBaseName(const google::protobuf::Descriptor* type) const;

    // Appends the lines of the user copy, else the default copy, each ending in "\n".
    // False, with text untouched, when neither copy can be read.
    bool loadTextFile(const std::u16string& name, std::string& text, const std::string& extension,
                      UserDataCategory category, const Subfolders& subfolders = {}) const;
    // Replaces the user copy as a whole; false when it cannot be written.
    bool saveTextFile(const std::u16string& name, const std::string& text, const std::string& extension,
                      UserDataCategory category, const Subfolders& subfolders = {});

    // Copies the folder of that name in the legacy Documents folder into the one in Saved
    // Games, once: while the new one holds nothing but what start-up made. Errors are
    // dropped; what was copied stays.
    static void migrateLegacyUserFolder(const std::string& userFolderName);

private:
    bool loadFrom(const std::filesystem::path& path, google::protobuf::Message& message, bool textForm) const;
    bool writeMessageFile(const std::filesystem::path& path, const google::protobuf::Message& message,
                          bool textForm);

    ResourceManager& resourceManager_;
    std::filesystem::path rootPath_;
};

}  // namespace qv
