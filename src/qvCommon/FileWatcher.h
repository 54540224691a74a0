#pragma once
// A file's last-write time and a two-second throttle for periodic work. A watcher with an
// empty name watches no file and serves only as the throttle.

#include <cstdint>
#include <string>

namespace qv {

class FileWatcher {
public:
    // How long the constructor and refresh keep trying a file that cannot be read (one held
    // briefly by another writer, say) before they give up.
    struct RetryPolicy {
        int32_t retries = 1000;
        int32_t sleepMs = 10;
    };

    static constexpr uint32_t kIntervalMs = 2000;

    // Reads the write time (an empty name reads nothing and returns at once) and starts the
    // throttle. Whether the read succeeded is hasWriteTime().
    explicit FileWatcher(std::string fileName);
    FileWatcher(std::string fileName, RetryPolicy retry);

    // The file's last-write time in 100 ns intervals since 1601-01-01 UTC. False, with
    // writeTime untouched, when the file is missing or cannot be opened for reading.
    bool readWriteTime(uint64_t& writeTime) const;

    // Reads the write time again, retrying as the constructor does. False when every try
    // failed; the stored time then stays as it was.
    bool refresh();

    // True at most once per 2000 ms window, measured from construction or the last true;
    // the 32-bit tick counter's wrap is harmless.
    bool intervalElapsed();

    const std::string& getFileName() const { return fileName_; }
    uint64_t getWriteTime() const { return writeTime_; }  // 0 until a read succeeded
    bool hasWriteTime() const { return hasWriteTime_; }

private:
    bool readWithRetries();

    uint64_t writeTime_ = 0;
    bool hasWriteTime_ = false;
    std::string fileName_;
    RetryPolicy retry_;
    uint32_t lastTick_ = 0;  // ms, system tick count
};

}  // namespace qv
