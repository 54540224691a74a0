#pragma once
// A request for the bytes of a content file, whole or a range, and the bytes it delivers.
// Requests and results of other stores derive from BufferRequest and Buffer.

#include <cstdint>
#include <filesystem>
#include <memory>

namespace qv {

struct BufferRequest {
    virtual ~BufferRequest() = default;
};

struct Buffer {
    virtual ~Buffer() = default;
};

struct FileBufferRequest : BufferRequest {
    static constexpr uint64_t kWholeFile = ~uint64_t{0};

    FileBufferRequest() = default;
    explicit FileBufferRequest(std::filesystem::path path_) : path(std::move(path_)) {}
    FileBufferRequest(std::filesystem::path path_, uint64_t offset_, uint64_t size_, uint8_t* destination_)
        : path(std::move(path_)), offset(offset_), size(size_), destination(destination_) {}

    std::filesystem::path path;   // as the caller names it; relative ones resolve through the roots
    uint64_t offset = 0;          // first byte wanted
    uint64_t size = kWholeFile;   // bytes wanted; kWholeFile reads to the end
    uint8_t* destination = nullptr;  // caller memory (large enough), or null to let the store allocate
};

// Moved, never copied: it may own its bytes.
struct FileBuffer : Buffer {
    FileBuffer() = default;
    FileBuffer(FileBuffer&&) noexcept = default;
    FileBuffer& operator=(FileBuffer&&) noexcept = default;

    const uint8_t* data = nullptr;
    uint64_t size = 0;
    std::unique_ptr<uint8_t[]> storage;  // null when the bytes live in the request's destination
};

}  // namespace qv
