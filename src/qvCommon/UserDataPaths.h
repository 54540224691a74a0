#pragma once
// Names and places of the user data files: category folders, extensions by message type,
// and the paths in the user folder and in the default-data tree.

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace qv {

// Picks the sub-folder of a file, in the user folder and in the default tree alike.
// Any value without a name below (0 and unknown ones) puts the file in the root.
enum class UserDataCategory : int32_t {
    none = 0,
    audio = 1,
    video = 2,
    input = 3,
    gameModes = 4,
    assistSettings = 5,
    weather = 6,
    savedDrivers = 7,
    cinematic = 8,
    replay = 9,
    careerData = 10,
    openData = 11,
    profileData = 12,
    results = 13,
};

// Root of the read-only default copies, resolved through the resource manager.
inline const std::filesystem::path systemDataRoot{"system"};

struct UserDataFileLists {
    std::set<std::filesystem::path> userFiles;
    std::set<std::filesystem::path> defaultFiles;
};

// The category's folder name; empty for none and unknown values.
std::u16string getUserDataFolderName(UserDataCategory category);

// The extension of a message type's files: a fixed one for a few types, otherwise made
// from the type's name; ".json" is appended for the text form.
std::string getFileExtension(const google::protobuf::Descriptor* type, bool useFullTypeName, bool textForm);
std::string getFileExtension(const std::string& shortName, const std::string& fullName, bool useFullTypeName,
                             bool textForm);

// root[/category folder][/subfolders...], normalised. Throws DataException when a
// sub-folder is absolute or has a ".." component.
std::filesystem::path buildDataFolderPath(const std::filesystem::path& root, UserDataCategory category,
                                          const std::vector<std::filesystem::path>& subfolders);

// root[/category folder][/subfolders...]/<name><extension>, normalised. The extension is
// appended, never substituted. Throws DataException when the name or a sub-folder is
// absolute or has a ".." component: outside input never reaches beyond the root.
std::filesystem::path buildDataFilePath(const std::filesystem::path& root, const std::u16string& name,
                                        const std::string& extension, UserDataCategory category,
                                        const std::vector<std::filesystem::path>& subfolders);

// The cars folder of the content tree, relative.
std::filesystem::path getCarsContentPath();

// The file name; without extensions unless keepExtensions (a.b.c gives a).
std::string getFileBaseName(const std::filesystem::path& path, bool keepExtensions);

// Both sets in path order, a default entry before an equal user entry; both kept.
std::vector<std::filesystem::path> mergeFileLists(const UserDataFileLists& lists);

// True when the folder is missing or holds only what start-up makes before the user saves
// anything: "log.txt" of older builds and the "Logs" and "crashdumps" folders.
// Throws std::filesystem::filesystem_error when it cannot be listed.
bool isFolderEmptyExceptLog(const std::filesystem::path& folder);

}  // namespace qv
