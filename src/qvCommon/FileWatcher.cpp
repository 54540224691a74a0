#include "qvCommon/FileWatcher.h"

#include "qvCommon/Timer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace qv {

namespace {

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeOfUnixEpoch = 116'444'736'000'000'000;

uint32_t systemTick() { return static_cast<uint32_t>(timeGetTimeMs()); }

}  // namespace

FileWatcher::FileWatcher(std::string fileName) : FileWatcher(std::move(fileName), RetryPolicy{}) {}

FileWatcher::FileWatcher(std::string fileName, RetryPolicy retry) : fileName_(std::move(fileName)), retry_(retry) {
    readWithRetries();
    lastTick_ = systemTick();
}

bool FileWatcher::readWriteTime(uint64_t& writeTime) const {
    namespace fs = std::filesystem;
    const fs::path path(fileName_);
    std::error_code ec;
    if (fileName_.empty() || !fs::is_regular_file(path, ec)) return false;
    if (!std::ifstream(path, std::ios::binary).is_open()) return false;
    const auto modified = fs::last_write_time(path, ec);
    if (ec) return false;
    const auto sinceUnixEpoch = std::chrono::file_clock::to_sys(modified).time_since_epoch();
    const int64_t intervals = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceUnixEpoch).count() / 100;
    writeTime = static_cast<uint64_t>(intervals + kFileTimeOfUnixEpoch);
    return true;
}

bool FileWatcher::refresh() { return readWithRetries(); }

bool FileWatcher::readWithRetries() {
    // Nothing to watch: the throttle-only user must not wait.
    if (fileName_.empty()) return false;
    for (int32_t attempt = 0;; ++attempt) {
        uint64_t writeTime = 0;
        if (readWriteTime(writeTime)) {
            writeTime_ = writeTime;
            hasWriteTime_ = true;
            return true;
        }
        if (attempt >= retry_.retries) return false;
        sleepMs(retry_.sleepMs);
    }
}

bool FileWatcher::intervalElapsed() {
    const uint32_t now = systemTick();
    if (now - lastTick_ <= kIntervalMs) return false;  // unsigned: a wrapped counter still subtracts right
    lastTick_ = now;
    return true;
}

}  // namespace qv
