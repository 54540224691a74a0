#include "qvCommon/ResourceManager.h"

#include "qvCommon/AtomicFileWriter.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/FileSystem.h"
#include "qvCommonMinimal/Log.h"

#include <fmt/format.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <climits>
#include <fstream>

namespace fs = std::filesystem;

namespace qv {
namespace {

FileBuffer readLooseFile(const fs::path& file, const FileBufferRequest& request) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw ResourceException(fmt::format("Failed to open file for reading: {}", file.string()));
    stream.seekg(0, std::ios::end);
    const auto end = stream.tellg();
    if (end < 0) throw ResourceException(fmt::format("Failed to open file for reading: {}", file.string()));
    const uint64_t fileSize = static_cast<uint64_t>(end);

    // An offset past the end gives no bytes rather than a wrapped-around length.
    const uint64_t available = request.offset < fileSize ? fileSize - request.offset : 0;
    const uint64_t length = std::min(request.size, available);

    FileBuffer buffer;
    uint8_t* bytes = request.destination;
    if (bytes == nullptr) {
        buffer.storage = std::make_unique<uint8_t[]>(length);
        bytes = buffer.storage.get();
    }
    stream.seekg(static_cast<std::streamoff>(request.offset));
    stream.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(length));
    // A file that shrank while being read must not hand out bytes that were never read.
    if (static_cast<uint64_t>(stream.gcount()) != length) {
        throw ResourceException(fmt::format("Failed to read file: {}", file.string()));
    }
    buffer.data = bytes;
    buffer.size = length;
    return buffer;
}

std::vector<std::string> withLeadingDots(const std::vector<std::string>& extensions) {
    std::vector<std::string> result;
    for (const auto& extension : extensions) {
        result.push_back(extension.empty() || extension[0] != '.' ? "." + extension : extension);
    }
    return result;
}

}  // namespace

ResourceManager::ResourceManager(std::vector<uint64_t> loadingWorkers)
    : logger_(getLogger("resourceManager", spdlog::level::warn)), loadingWorkers_(std::move(loadingWorkers)) {
    addLooseFileRoot(fs::current_path());
}

ResourceManager::~ResourceManager() = default;

void ResourceManager::mountPackFile(const fs::path& path) {
    const fs::path file = fs::absolute(path);
    std::ifstream stream(file, std::ios::binary);
    char first = 0;
    if (!stream || !stream.read(&first, 1)) throw ResourceException("Couldn't read file table from packfile");
    // The package format comes with its own change; until then nothing is mounted, and the
    // log says so rather than letting lookups silently miss.
    logger_->warn("Content packages are not supported yet; {} serves no files", file.string());
}

void ResourceManager::addLooseFileRoot(const fs::path& folder) {
    looseRoots_.push_back(folder);
}

ResolvedPath ResourceManager::resolve(const fs::path& path) const {
    if (path.empty()) return {};
    const fs::path normal = normalizePath(path);
    if (normal.is_absolute()) {
        if (pathExists(normal)) return {true, normal};
        return {};
    }
    for (const auto& root : looseRoots_) {
        const fs::path candidate = root / path;
        if (pathExists(candidate)) return {true, normalizePath(candidate)};
    }
    return {};
}

bool ResourceManager::exists(const fs::path& path) const {
    return resolve(path).found;
}

std::vector<fs::path> ResourceManager::listFiles(const fs::path& folder,
                                                 const std::optional<std::vector<std::string>>& extensions) const {
    std::vector<fs::path> files;
    if ((extensions && extensions->empty()) || folder.empty()) return files;
    const std::vector<std::string> wanted = extensions ? withLeadingDots(*extensions) : std::vector<std::string>{};

    if (normalizePath(folder).is_absolute()) {
        files = listDirectoryFiles(folder, wanted);
    } else {
        for (const auto& root : looseRoots_) {
            for (const auto& file : listDirectoryFiles(root / folder, wanted)) {
                files.push_back(normalizePath(folder / file.filename()));
            }
        }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

std::future<FileBuffer> ResourceManager::requestFileBuffer(FileBufferRequest request) {
    if (request.path.empty()) throw ResourceException("Trying to load a file with an empty path");
    std::promise<FileBuffer> promise;
    try {
        const ResolvedPath resolved = resolve(request.path);
        if (!resolved.found) throw ResourceException(fmt::format("Failed to find file: {}", request.path.string()));
        logger_->info("Reading file {}", resolved.loosePath.string());
        logger_->debug("Request offset = {}, size = {}", request.offset, request.size);
        promise.set_value(readLooseFile(resolved.loosePath, request));
    } catch (const std::exception&) {
        promise.set_exception(std::current_exception());
    }
    return promise.get_future();
}

std::shared_ptr<google::protobuf::Message> ResourceManager::loadMessageAndWait(
    const fs::path& path, const google::protobuf::Descriptor* type, bool /*reload*/) {
    if (path.empty()) throw ResourceException("Trying to load a message with an empty path");
    FileBuffer buffer = requestFileBuffer(FileBufferRequest(path)).get();

    const google::protobuf::Message* prototype =
        type ? google::protobuf::MessageFactory::generated_factory()->GetPrototype(type) : nullptr;
    if (prototype == nullptr) {
        throw ResourceException(
            fmt::format("No compiled message type {} to load {}", type ? type->full_name() : "(none)", path.string()));
    }
    std::shared_ptr<google::protobuf::Message> message(prototype->New());
    if (buffer.size > static_cast<uint64_t>(INT_MAX) ||
        !message->ParseFromArray(buffer.data, static_cast<int>(buffer.size))) {
        throw ResourceException("Couldn't parse message from data");
    }
    return message;
}

void ResourceManager::saveMessage(const fs::path& path, const google::protobuf::Message& message) {
    std::lock_guard<std::mutex> lock(fileWriteMutex_);
    AtomicFileWriter writer(normalizePath(path), std::ios::binary);
    if (!writer.isOpen()) throw ResourceException("Couldn't open file " + path.string() + " for writing");
    if (!message.SerializeToOstream(&writer.stream())) {
        throw ResourceException("Couldn't serialize data to file " + path.string());
    }
    if (!writer.commit()) throw ResourceException("Couldn't open file " + path.string() + " for writing");
}

}  // namespace qv
