#include "qvCommon/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// Who may read the temporary: the new content is in it before the rename, so it is made
// with the target's mode from the start. The owner keeps write access, which the stream
// needs to open it; a new file gets what a plain stream would give it.
::mode_t temporaryMode(const fs::path& target) {
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (ec || !fs::is_regular_file(status)) return 0666;
    return static_cast<::mode_t>(status.permissions() & fs::perms::all) | S_IWUSR;
}

// Made here rather than by the stream, which would create it with the default mode. A
// leftover of an earlier process with the same id is replaced, not reused with its mode.
bool createTemporary(const fs::path& path, ::mode_t mode) {
    std::error_code ignored;
    fs::remove(path, ignored);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(fs::path target, std::ios::openmode mode)
    : target_(std::move(target)), temporary_(temporaryBeside(target_)) {
    if (createTemporary(temporary_, temporaryMode(target_))) {
        stream_.open(temporary_, mode | std::ios::out | std::ios::trunc);
    }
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
        // The exact mode, as the umask may have narrowed the temporary's and the owner's
        // write access was added for the stream.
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
