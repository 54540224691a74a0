#pragma once
// Named loggers shared by every module, and the sinks they write to.

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qv {

// Which named logger a module writes to.
enum class LogCategory : int32_t {
    none = 0,
    gameplay = 1,
    rendering = 2,
    physics = 3,
    platformClient = 4,
    platformCore = 5,
    ai = 6,
    network = 7,
    audio = 8,
    dataUtils = 9,
    input = 10,
    others = 11,
    common = 12,
    plastic = 13,
    replay = 14,
    server = 15,
    ui = 16,
    editor = 17,
};

// One formatted line handed to in-program listeners.
struct LogEvent {
    std::string loggerName;
    int32_t level = 0;  // spdlog level, 0 (trace) .. 6 (off)
    std::string text;   // whole line in the full pattern, ending in CR LF
};

using LogListener = std::function<void(const LogEvent&)>;

namespace Log {

// Sink that forwards every line to the registered listeners. Its level stays off
// while nobody listens, so unlistened lines are never formatted for it. A listener
// that throws is skipped for that line; the others still hear it.
class event_sink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    event_sink();
    void addListener(const void* owner, LogListener callback);
    void removeListener(const void* owner);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}

private:
    struct Entry {
        const void* owner;
        LogListener callback;
    };
    std::vector<Entry> listeners_;
};

}  // namespace Log

inline constexpr const char* kFullLogPattern = "[%Y-%m-%d %H:%M:%S.%e] [%n] [%l] %v";
inline constexpr const char* kShortLogPattern = "[%n] [%l] %v";

// Creates the shared sinks and the eighteen named loggers on the given file. The flag
// log_file may replace the file's name (a plain name, kept in the same folder); an
// override that is refused or cannot be opened leaves the given file, with a warning.
// Throws spdlog::spdlog_ex when the given file cannot be opened.
void initLoggers(const std::filesystem::path& logFilePath);

// Whether the log_file override is a plain file name: not ".", no separators, no "..",
// at most 255 bytes.
bool isAcceptedLogFileName(const std::string& name);

// The registered logger of that name, created with the shared sinks and the level
// flags applied when it does not exist yet.
std::shared_ptr<spdlog::logger> getLogger(const std::string& name, spdlog::level::level_enum defaultLevel);

// The logger slot of a category; any unknown category gives "others".
std::shared_ptr<spdlog::logger>& getCategoryLogger(LogCategory category);

// The two loggers no category leads to.
std::shared_ptr<spdlog::logger>& getMessagesLogger();
std::shared_ptr<spdlog::logger>& getCrashLogger();

// Writes out the file, debugger-output and event sinks (not the console). Never throws:
// a sink that cannot write (a full disk) is noted once on standard error.
void flushLogSinks();

// Whether the calling thread is inside a log sink, writing or flushing with the sink's
// lock held. Nothing may log from there: the lock is not recursive.
bool insideLogSink();

void addLogListener(const void* owner, LogListener callback);
void removeLogListener(const void* owner);

std::vector<std::string> getLoggerNames();

// Forwards the protobuf library's own messages to "platformCore".
void protobufLogHandler(int level, const char* filename, int line, const std::string& message);

}  // namespace qv
