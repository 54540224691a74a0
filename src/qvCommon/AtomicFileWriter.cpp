#include "qvCommon/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace qv {
namespace {

// Unique among the writers of all processes, so concurrent saves never share a temporary.
fs::path temporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    fs::path name = target.filename();
    name += "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    return target.parent_path() / name;
}

// The rename only protects the old content if the new bytes are on disk before it.
bool syncToDisk(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(fs::path target, std::ios::openmode mode)
    : target_(std::move(target)), temporary_(temporaryBeside(target_)) {
    stream_.open(temporary_, mode | std::ios::out | std::ios::trunc);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!done_) discard();
}

bool AtomicFileWriter::commit() {
    if (done_ || !stream_.is_open()) return false;
    stream_.flush();
    const bool written = stream_.good();
    stream_.close();
    if (!written || stream_.fail() || !syncToDisk(temporary_)) {
        discard();
        return false;
    }
    std::error_code ec;
    if (fs::exists(target_, ec)) {
        // keep who may read the file (a private file stays private)
        fs::permissions(temporary_, fs::status(target_, ec).permissions(), ec);
    }
    fs::rename(temporary_, target_, ec);
    if (ec) {
        discard();
        return false;
    }
    done_ = true;
    return true;
}

void AtomicFileWriter::discard() {
    done_ = true;
    if (stream_.is_open()) stream_.close();
    std::error_code ignored;
    fs::remove(temporary_, ignored);
}

}  // namespace qv
