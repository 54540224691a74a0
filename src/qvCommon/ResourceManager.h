#pragma once
// The one object through which the program reads its content and writes its data files.
// This first form resolves loose files only and reads on the calling thread; the loading
// queue, the message cache and content packages join it later behind the same calls.

#include "qvCommon/FileBuffer.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <spdlog/logger.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct ResolvedPath {
    bool found = false;
    std::filesystem::path loosePath;  // normalised file on disk, when found
};

class ResourceManager {
public:
    // loadingWorkers: the processor masks of the loading queue's workers.
    explicit ResourceManager(std::vector<uint64_t> loadingWorkers);
    ~ResourceManager();

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Throws ResourceException when the package cannot be read. Content packages are not
    // supported yet: a readable one is reported in the log and serves no files.
    void mountPackFile(const std::filesystem::path& path);

    // Appended as given: no existence check, no normalisation, duplicates kept.
    void addLooseFileRoot(const std::filesystem::path& folder);

    // An absolute path is found when it exists; a relative one under the first loose root
    // that holds it (the working folder first). Never throws.
    ResolvedPath resolve(const std::filesystem::path& path) const;
    bool exists(const std::filesystem::path& path) const;

    // Files directly in the folder (across the loose roots for a relative folder, giving
    // paths that begin with the folder as written), sorted and without duplicates. With
    // extensions, only files with one of them (a leading "." is optional); an empty list
    // gives nothing. Throws std::filesystem::filesystem_error when a listing fails.
    std::vector<std::filesystem::path> listFiles(
        const std::filesystem::path& folder,
        const std::optional<std::vector<std::string>>& extensions = std::nullopt) const;

    // The requested bytes. Read failures ("Failed to find file: ...", "Failed to open file
    // for reading: ...") are ResourceExceptions held in the future; an empty path throws.
    std::future<FileBuffer> requestFileBuffer(FileBufferRequest request);

    // Reads and parses one message file. Throws ResourceException when the file cannot be
    // read or does not parse. reload is accepted for the cache to come; every call reads.
    std::shared_ptr<google::protobuf::Message> loadMessageAndWait(const std::filesystem::path& path,
                                                                  const google::protobuf::Descriptor* type,
                                                                  bool reload = false);

    template <typename T>
    std::shared_ptr<T> loadMessageAndWait(const std::filesystem::path& path, bool reload = false) {
        return std::static_pointer_cast<T>(loadMessageAndWait(path, T::descriptor(), reload));
    }

    // Writes the binary form; one data file is written at a time. The file is replaced as a
    // whole, so a failed write leaves the old one. Folders are not created. Throws
    // ResourceException "Couldn't open file <path> for writing" or
    // "Couldn't serialize data to file <path>".
    void saveMessage(const std::filesystem::path& path, const google::protobuf::Message& message);

private:
    std::shared_ptr<spdlog::logger> logger_;
    // Loads run on the calling thread until the loading queue exists; it will use these.
    std::vector<uint64_t> loadingWorkers_;
    std::mutex fileWriteMutex_;
    std::vector<std::filesystem::path> looseRoots_;
};

}  // namespace qv
