#include "qvCommon/UserDataStore.h"

#include "qvCommon/AtomicFileWriter.h"
#include "qvCommon/MessageJson.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/StringUtils.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/FileSystem.h"
#include "qvCommonMinimal/Log.h"

#include <gflags/gflags.h>

DECLARE_bool(use_dev_saving_mode);

namespace fs = std::filesystem;
using google::protobuf::Descriptor;
using google::protobuf::Message;

namespace qv {
namespace {

constexpr const char* kBackendUrlStrategy = "always_dev";
constexpr const char* kBuildConfiguration = "release";

void createParentFolder(const fs::path& file) {
    if (file.has_parent_path() && !pathExists(file.parent_path())) createDirectories(file.parent_path());
}

// Replaces the file as a whole, so a failed write keeps the old text.
bool writeTextFile(const fs::path& path, const std::string& text) {
    const fs::path file = normalizePath(path);
    createParentFolder(file);
    if (pathExists(file)) clearReadOnly(file);
    AtomicFileWriter writer(file, std::ios::out);
    return writer.isOpen() && writer.stream().write(text.data(), static_cast<std::streamsize>(text.size())) &&
           writer.commit();
}

// Each line followed by "\n"; a "\r" before a line break is dropped, as a text-mode read would.
void appendLines(std::string& text, const char* data, size_t size) {
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && data[end] != '\n') ++end;
        size_t lineEnd = end;
        if (end < size && lineEnd > start && data[lineEnd - 1] == '\r') --lineEnd;
        text.append(data + start, lineEnd - start);
        text += '\n';
        start = end + 1;
    }
}

std::set<fs::path> keepEndingWith(const std::vector<fs::path>& files, const std::string& extension) {
    std::set<fs::path> kept;
    for (const auto& file : files) {
        if (endsWith(file.string(), extension)) kept.insert(file);
    }
    return kept;
}

}  // namespace

UserDataStore::UserDataStore(ResourceManager& resourceManager, fs::path rootPath)
    : resourceManager_(resourceManager), rootPath_(std::move(rootPath)) {
    if (!pathExists(rootPath_)) createDirectories(rootPath_);
    getCategoryLogger(LogCategory::network)
        ->info("Backend URL: strategy {}, config {}", kBackendUrlStrategy, kBuildConfiguration);
}

fs::path UserDataStore::makeFilePath(const fs::path& root, const std::u16string& name, const Descriptor* type,
                                     UserDataCategory category, const Subfolders& subfolders, bool useFullTypeName,
                                     bool textForm) {
    return buildDataFilePath(root, name, getFileExtension(type, useFullTypeName, textForm), category, subfolders);
}

bool UserDataStore::fileExists(const std::u16string& name, const Descriptor* type, UserDataCategory category,
                               const Subfolders& subfolders, bool useFullTypeName, bool textForm) const {
    return fileExists(name, getFileExtension(type, useFullTypeName, textForm), category, subfolders);
}

bool UserDataStore::fileExists(const std::u16string& name, const std::string& extension, UserDataCategory category,
                               const Subfolders& subfolders) const {
    return pathExists(buildDataFilePath(rootPath_, name, extension, category, subfolders));
}

bool UserDataStore::defaultFileExists(const std::u16string& name, const Descriptor* type, UserDataCategory category,
                                      const Subfolders& subfolders, bool useFullTypeName, bool textForm) const {
    return defaultFileExists(name, getFileExtension(type, useFullTypeName, textForm), category, subfolders);
}

bool UserDataStore::defaultFileExists(const std::u16string& name, const std::string& extension,
                                      UserDataCategory category, const Subfolders& subfolders) const {
    return resourceManager_.exists(buildDataFilePath(systemDataRoot, name, extension, category, subfolders));
}

bool UserDataStore::loadMessage(const std::u16string& name, Message& message, UserDataCategory category,
                                const Subfolders& subfolders, bool useFullTypeName, bool textForm) const {
    const Descriptor* type = message.GetDescriptor();
    fs::path path = makeFilePath(rootPath_, name, type, category, subfolders, useFullTypeName, textForm);
    if (!pathExists(path)) {
        path = makeFilePath(systemDataRoot, name, type, category, subfolders, useFullTypeName, textForm);
        if (!resourceManager_.exists(path)) return false;
    }
    return loadFrom(path, message, textForm);
}

bool UserDataStore::loadDefaultMessage(const std::u16string& name, Message& message, UserDataCategory category,
                                       const Subfolders& subfolders, bool useFullTypeName, bool textForm) const {
    const fs::path path =
        makeFilePath(systemDataRoot, name, message.GetDescriptor(), category, subfolders, useFullTypeName, textForm);
    return resourceManager_.exists(path) && loadFrom(path, message, textForm);
}

bool UserDataStore::loadFrom(const fs::path& path, Message& message, bool textForm) const {
    if (textForm) return loadMessageFromJsonFile(resourceManager_, path, message).ok();
    auto loaded = resourceManager_.loadMessage(path, message.GetDescriptor());
    message.CopyFrom(*loaded);
    return true;
}

bool UserDataStore::loadMessageBothForms(const std::u16string& name, Message& message, UserDataCategory category,
                                         const Subfolders& subfolders, bool useFullTypeName) {
    if (!FLAGS_use_dev_saving_mode) return loadMessage(name, message, category, subfolders, useFullTypeName, false);

    if (fileExists(name, message.GetDescriptor(), category, subfolders, useFullTypeName, false)) {
        if (!loadMessage(name, message, category, subfolders, useFullTypeName, false)) return false;
        saveMessage(name, message, category, subfolders, useFullTypeName, true);
        return true;
    }
    if (loadMessage(name, message, category, subfolders, useFullTypeName, true)) {
        saveMessage(name, message, category, subfolders, useFullTypeName, false);
        return true;
    }
    if (loadMessage(name, message, category, subfolders, useFullTypeName, false)) {
        saveMessage(name, message, category, subfolders, useFullTypeName, false);
        saveMessage(name, message, category, subfolders, useFullTypeName, true);
        return true;
    }
    return false;
}

bool UserDataStore::saveMessage(const std::u16string& name, const Message& message, UserDataCategory category,
                                const Subfolders& subfolders, bool useFullTypeName, bool textForm) {
    return writeMessageFile(
        makeFilePath(rootPath_, name, message.GetDescriptor(), category, subfolders, useFullTypeName, textForm),
        message, textForm);
}

bool UserDataStore::saveDefaultMessage(const std::u16string& name, const Message& message, UserDataCategory category,
                                       const Subfolders& subfolders, bool useFullTypeName, bool textForm) {
    return writeMessageFile(
        makeFilePath(systemDataRoot, name, message.GetDescriptor(), category, subfolders, useFullTypeName, textForm),
        message, textForm);
}

bool UserDataStore::saveMessageBothForms(const std::u16string& name, const Message& message, UserDataCategory category,
                                         const Subfolders& subfolders, bool useFullTypeName) {
    if (!FLAGS_use_dev_saving_mode) return saveMessage(name, message, category, subfolders, useFullTypeName, false);
    if (!saveMessage(name, message, category, subfolders, useFullTypeName, true)) return false;
    saveMessage(name, message, category, subfolders, useFullTypeName, false);
    return true;
}

bool UserDataStore::writeMessageFile(const fs::path& path, const Message& message, bool textForm) {
    if (textForm) return saveMessageAsJsonFile(path, message).ok();
    const fs::path file = normalizePath(path);
    createParentFolder(file);
    if (pathExists(file)) clearReadOnly(file);
    resourceManager_.saveMessage(file, message);
    return true;
}

bool UserDataStore::removeFile(const std::u16string& name, const Descriptor* type, UserDataCategory category,
                               const Subfolders& subfolders, bool useFullTypeName, bool textForm) {
    return removeFile(name, getFileExtension(type, useFullTypeName, textForm), category, subfolders);
}

bool UserDataStore::removeFile(const std::u16string& name, const std::string& extension, UserDataCategory category,
                               const Subfolders& subfolders) {
    const fs::path path = buildDataFilePath(rootPath_, name, extension, category, subfolders);
    if (!pathExists(path)) return true;
    return fs::remove(path);
}

UserDataFileLists UserDataStore::listFiles(UserDataCategory category, const Descriptor* type,
                                           const Subfolders& subfolders, bool useFullTypeName, bool textForm) const {
    const std::string extension = getFileExtension(type, useFullTypeName, textForm);
    UserDataFileLists lists;
    lists.defaultFiles =
        keepEndingWith(resourceManager_.listFiles(buildDataFolderPath(systemDataRoot, category, subfolders)), extension);
    lists.userFiles = keepEndingWith(listDirectoryFiles(buildDataFolderPath(rootPath_, category, subfolders)), extension);
    return lists;
}

std::map<std::string, fs::path> UserDataStore::mapFilesByBaseName(const Descriptor* type) const {
    const std::string extension = getFileExtension(type, false, false);
    std::map<std::string, fs::path> files;
    for (const auto& file : keepEndingWith(resourceManager_.listFiles(systemDataRoot), extension)) {
        files[getFileBaseName(file, false)] = file;
    }
    for (const auto& file : keepEndingWith(listDirectoryFiles(rootPath_), extension)) {
        files[getFileBaseName(file, false)] = file;
    }
    return files;
}

bool UserDataStore::loadTextFile(const std::u16string& name, std::string& text, const std::string& extension,
                                 UserDataCategory category, const Subfolders& subfolders) const {
    fs::path path = buildDataFilePath(rootPath_, name, extension, category, subfolders);
    if (!pathExists(path)) {
        path = buildDataFilePath(systemDataRoot, name, extension, category, subfolders);
        if (!resourceManager_.exists(path)) return false;
    }
    // Read through the resource manager, so a default copy that only a content package
    // holds is found as well; a copy that cannot be read is a failure, not empty text.
    FileBuffer buffer;
    try {
        buffer = resourceManager_.requestFileBuffer(FileBufferRequest(path)).get();
    } catch (const ResourceException&) {
        return false;
    }
    appendLines(text, reinterpret_cast<const char*>(buffer.data), buffer.size);
    return true;
}

bool UserDataStore::saveTextFile(const std::u16string& name, const std::string& text, const std::string& extension,
                                 UserDataCategory category, const Subfolders& subfolders) {
    return writeTextFile(buildDataFilePath(rootPath_, name, extension, category, subfolders), text);
}

}  // namespace qv
