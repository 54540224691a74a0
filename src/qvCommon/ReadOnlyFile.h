#pragma once
// A regular file opened for positioned reads, closed when it goes.

#include <cstdint>
#include <filesystem>

namespace qv {

class ReadOnlyFile {
public:
    // Takes a native path (see normalizePath); check isOpen.
    explicit ReadOnlyFile(const std::filesystem::path& path);
    ~ReadOnlyFile();

    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // False when the file could not be opened or is no regular file (a folder, say).
    bool isOpen() const { return fd_ >= 0; }
    uint64_t size() const { return size_; }

    // Reads count bytes from position; false when the file ends or reading fails first.
    bool readAt(uint8_t* bytes, uint64_t count, uint64_t position) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace qv
