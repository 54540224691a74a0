#include "qvCommon/SimpleFileStore.h"

#include "qvCommon/ReadOnlyFile.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/FileSystem.h"
#include "qvCommonMinimal/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace fs = std::filesystem;

namespace qv {

void SimpleFileStore::attach(ResourceManager& manager) {
    manager_ = &manager;
    logger_ = getLogger("resourceManager", spdlog::level::warn);
}

void SimpleFileStore::process() {
    for (Record& record : takeBatch()) {
        try {
            record.result = read(record.request);
        } catch (...) {
            // Whatever went wrong belongs to this request alone; it must not end the job.
            record.error = std::current_exception();
        }
    }
    completeBatch();
}

FileBuffer SimpleFileStore::read(const FileBufferRequest& request) const {
    const ResolvedPath resolved = manager_->resolve(request.path);
    if (!resolved.found) throw ResourceException(fmt::format("Failed to find file: {}", request.path.string()));

    uint64_t fileSize = 0;  // of the loose file, or of the packed entry
    uint64_t base = 0;      // where the file's bytes start
    bool encrypted = false;
    std::optional<ReadOnlyFile> file;
    if (resolved.packEntry) {
        const PackIndexEntry& entry = *resolved.packEntry;
        const fs::path& package = manager_->packFiles().at(static_cast<size_t>(entry.packNumber));
        logger_->info("Reading file {} from packedfile {}", request.path.string(), package.string());
        logger_->debug("Request offset = {}, size = {}", request.offset, request.size);
        file.emplace(normalizePath(package));
        if (!file->isOpen()) {
            throw ResourceException(fmt::format("Failed to open packfile for reading: {}", package.string()));
        }
        // The table is not checked at mount; an entry reaching past the package is noticed here.
        if (entry.offset > file->size() || entry.size > file->size() - entry.offset) {
            throw ResourceException(fmt::format("Failed to read file: {}", request.path.string()));
        }
        fileSize = entry.size;
        base = entry.offset;
        encrypted = entry.encrypted != 0;
    } else {
        logger_->info("Reading file {}", resolved.loosePath.string());
        logger_->debug("Request offset = {}, size = {}", request.offset, request.size);
        file.emplace(resolved.loosePath);
        if (!file->isOpen()) {
            throw ResourceException(fmt::format("Failed to open file for reading: {}", resolved.loosePath.string()));
        }
        fileSize = file->size();
    }

    if (request.offset > fileSize) {
        throw ResourceException(
            fmt::format("Request offset {} lies past the end of {}", request.offset, request.path.string()));
    }
    const uint64_t length = std::min(request.size, fileSize - request.offset);

    FileBuffer buffer;
    uint8_t* bytes = request.destination;
    if (bytes == nullptr) {
        buffer.storage = std::make_unique_for_overwrite<uint8_t[]>(length);
        bytes = buffer.storage.get();
    }
    if (!file->readAt(bytes, length, base + request.offset)) {
        throw ResourceException(fmt::format("Failed to read file: {}", request.path.string()));
    }
    // The key cycle of an encrypted entry starts at its first byte, wherever the range starts.
    if (encrypted) manager_->decrypt(bytes, length, request.offset);
    buffer.data = bytes;
    buffer.size = length;
    return buffer;
}

}  // namespace qv
