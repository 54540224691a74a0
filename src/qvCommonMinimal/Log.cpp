#include "qvCommonMinimal/Log.h"

#include "platform/SafeMemory.h"
#include "qvCommonMinimal/BuildInfo.h"
#include "qvCommonMinimal/CommaList.h"
#include "qvCommonMinimal/DebuggerOutputSink.h"

#include <gflags/gflags.h>
#include <google/protobuf/stubs/logging.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>

DEFINE_bool(log_copypaste_mode, false, "Enable easy copy-paste and compare from terminal by removing the date.");
DEFINE_string(log_critical, "", "Loggers to be set to CRITICAL");
DEFINE_string(log_debug, "", "Loggers to be set to DEBUG");
DEFINE_string(log_error, "", "Loggers to be set to ERROR");
DEFINE_string(log_file, "", "Override destination log filename");
DEFINE_string(log_info, "", "Loggers to be set to INFO");
DEFINE_string(log_off, "", "Loggers to be set to OFF");
DEFINE_string(log_trace, "", "Loggers to be set to TRACE");
DEFINE_string(log_warning, "", "Loggers to be set to WARNING");

namespace qv {
namespace {

using spdlog::level::level_enum;

// Longest file name a Linux file system takes, in bytes.
constexpr size_t kMaxFileNameBytes = 255;

thread_local int tSinkDepth = 0;

// Marks the calling thread as inside a log sink while it lives. A throw raised there
// (a full disk, a failing listener) must not be logged back into the sink whose lock
// the thread holds.
class SinkScope {
public:
    SinkScope() { ++tSinkDepth; }
    ~SinkScope() { --tSinkDepth; }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;
};

// A library sink whose writes and flushes run inside a SinkScope.
class MarkedSink final : public spdlog::sinks::sink {
public:
    explicit MarkedSink(spdlog::sink_ptr inner) : inner_(std::move(inner)) {}
    void log(const spdlog::details::log_msg& msg) override {
        SinkScope scope;
        inner_->log(msg);
    }
    void flush() override {
        SinkScope scope;
        inner_->flush();
    }
    void set_pattern(const std::string& pattern) override { inner_->set_pattern(pattern); }
    void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
        inner_->set_formatter(std::move(formatter));
    }

private:
    spdlog::sink_ptr inner_;
};

std::atomic<bool> gFlushFailureNoted{false};
std::atomic<bool> gListenerFailureNoted{false};

// The log cannot tell of its own trouble; standard error can, once per kind so that a
// full disk does not repeat itself on every line. Allocates nothing.
void noteLogFailure(std::atomic<bool>& noted, const char* what, const char* detail) {
    if (noted.exchange(true)) return;
    platform::writeToStandardError(what);
    platform::writeToStandardError(detail);
    platform::writeToStandardError(" (reported once)\n");
}

struct LoggerSpec {
    const char* name;
    level_enum level;
};

// Creation order matters: getLoggerNames reports it.
constexpr std::array<LoggerSpec, 18> kBuiltinLoggers{{
    {"gameplay", level_enum::info},       {"rendering", level_enum::info}, {"physics", level_enum::info},
    {"platformClient", level_enum::info}, {"platformCore", level_enum::info}, {"ai", level_enum::info},
    {"network", level_enum::info},        {"audio", level_enum::info},     {"dataUtils", level_enum::info},
    {"input", level_enum::info},          {"others", level_enum::info},    {"plastic", level_enum::info},
    {"replay", level_enum::info},         {"server", level_enum::info},    {"ui", level_enum::info},
    {"editor", level_enum::info},         {"messages", level_enum::warn},  {"crash", level_enum::warn},
}};

enum Slot : size_t {
    kGameplay, kRendering, kPhysics, kPlatformClient, kPlatformCore, kAi, kNetwork, kAudio, kDataUtils,
    kInput, kOthers, kPlastic, kReplay, kServer, kUi, kEditor, kMessages, kCrash, kSlotCount
};

struct LogState {
    std::shared_ptr<spdlog::sinks::sink> fileSink;
    std::shared_ptr<spdlog::sinks::sink> debuggerSink;
    std::shared_ptr<spdlog::sinks::sink> consoleSink;
    std::shared_ptr<Log::event_sink> eventSink = std::make_shared<Log::event_sink>();
    // One list per level, off first, trace last.
    std::array<std::vector<std::string>, 7> levelLists;
    std::map<std::string, std::shared_ptr<spdlog::logger>> registry;
    std::vector<std::string> names;
    std::array<std::shared_ptr<spdlog::logger>, kSlotCount> slots;
    // Loggers are made from any thread (workers ask for theirs on first use).
    std::mutex registryMutex;
};

std::vector<spdlog::sink_ptr> sinksOf(const LogState& s);
void applyLevelLists(const LogState& s, spdlog::logger& logger);

// Creates and registers a logger; the caller holds the registry lock.
std::shared_ptr<spdlog::logger> registerLogger(LogState& s, const std::string& name, level_enum defaultLevel) {
    auto sinks = sinksOf(s);
    auto logger = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
    logger->set_level(defaultLevel);
    applyLevelLists(s, *logger);
    if (std::find(s.names.begin(), s.names.end(), name) == s.names.end()) s.names.push_back(name);
    s.registry.emplace(name, logger);
    return logger;
}

LogState& state() {
    // Never destroyed: threads may log during exit. The built-in loggers exist from the
    // start, so their slots are only ever read.
    static LogState* s = [] {
        auto* created = new LogState;
        for (size_t i = 0; i < kBuiltinLoggers.size(); ++i) {
            created->slots[i] = registerLogger(*created, kBuiltinLoggers[i].name, kBuiltinLoggers[i].level);
        }
        return created;
    }();
    return *s;
}

std::unique_ptr<spdlog::formatter> makeFormatter(const char* pattern) {
    return std::make_unique<spdlog::pattern_formatter>(pattern, spdlog::pattern_time_type::local, "\r\n");
}

// Sorted, for the binary searches of applyLevelLists.
std::vector<std::string> splitLevelList(const std::string& text) {
    std::vector<std::string> pieces = splitCommaList(text);
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

// Throws spdlog::spdlog_ex when the file cannot be opened.
spdlog::sink_ptr openLogFile(const std::filesystem::path& path) {
    return std::make_shared<MarkedSink>(std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), true));
}

std::vector<spdlog::sink_ptr> sinksOf(const LogState& s) {
    std::vector<spdlog::sink_ptr> sinks;
    for (const auto& sink : {s.fileSink, s.consoleSink, std::shared_ptr<spdlog::sinks::sink>(s.eventSink), s.debuggerSink}) {
        if (sink) sinks.push_back(sink);
    }
    return sinks;
}

void applyLevelLists(const LogState& s, spdlog::logger& logger) {
    static constexpr std::array<level_enum, 7> kListLevels{level_enum::off,  level_enum::critical, level_enum::err,
                                                           level_enum::warn, level_enum::info,     level_enum::debug,
                                                           level_enum::trace};
    for (size_t i = 0; i < kListLevels.size(); ++i) {
        const auto& list = s.levelLists[i];
        if (std::binary_search(list.begin(), list.end(), logger.name()) ||
            std::binary_search(list.begin(), list.end(), std::string("*"))) {
            logger.set_level(kListLevels[i]);
        }
    }
}

std::shared_ptr<spdlog::logger>& slot(Slot index) {
    return state().slots[index];
}

}  // namespace

namespace Log {

event_sink::event_sink() {
    formatter_ = makeFormatter(kFullLogPattern);
    set_level(spdlog::level::off);
}

void event_sink::addListener(const void* owner, LogListener callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.push_back({owner, std::move(callback)});
    set_level(spdlog::level::trace);
}

void event_sink::removeListener(const void* owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [owner](const Entry& e) { return e.owner == owner; });
    if (it != listeners_.end()) listeners_.erase(it);
    if (listeners_.empty()) set_level(spdlog::level::off);
}

void event_sink::sink_it_(const spdlog::details::log_msg& msg) {
    SinkScope scope;
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    LogEvent event{std::string(msg.logger_name.begin(), msg.logger_name.end()), static_cast<int32_t>(msg.level),
                   fmt::to_string(formatted)};
    for (const auto& entry : listeners_) {
        try {
            entry.callback(event);
        } catch (const std::exception& error) {
            noteLogFailure(gListenerFailureNoted, "A log listener failed: ", error.what());
        } catch (...) {
            noteLogFailure(gListenerFailureNoted, "A log listener failed", "");
        }
    }
}

}  // namespace Log

bool isAcceptedLogFileName(const std::string& name) {
    return !name.empty() && name != "." && name.size() <= kMaxFileNameBytes &&
           name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

void initLoggers(const std::filesystem::path& logFilePath) {
    auto& s = state();
    // The override can arrive from a launch link: it may only name a file beside the
    // rotated logs, never a path elsewhere.
    const bool overrideGiven = !FLAGS_log_file.empty();
    const bool overrideAccepted = overrideGiven && isAcceptedLogFileName(FLAGS_log_file);
    // A name that still cannot be opened (a folder of that name, no rights) must not
    // stop the start either: the given file takes its place.
    spdlog::sink_ptr fileSink;
    std::string overrideError;
    if (overrideAccepted) {
        try {
            fileSink = openLogFile(logFilePath.parent_path() / FLAGS_log_file);
        } catch (const spdlog::spdlog_ex& error) {
            overrideError = error.what();
        }
    }
    if (!fileSink) fileSink = openLogFile(logFilePath);

    s.fileSink = fileSink;
    const char* consolePattern = FLAGS_log_copypaste_mode ? kShortLogPattern : kFullLogPattern;
    s.debuggerSink = std::make_shared<MarkedSink>(std::make_shared<DebuggerOutputSink>());
    s.debuggerSink->set_formatter(makeFormatter(consolePattern));
    s.fileSink->set_formatter(makeFormatter(kFullLogPattern));
    s.consoleSink = std::make_shared<MarkedSink>(std::make_shared<spdlog::sinks::stdout_color_sink_mt>());
    s.consoleSink->set_formatter(makeFormatter(consolePattern));
    s.eventSink->set_formatter(makeFormatter(kFullLogPattern));

    const std::array<const std::string*, 7> flags{&FLAGS_log_off,  &FLAGS_log_critical, &FLAGS_log_error,
                                                  &FLAGS_log_warning, &FLAGS_log_info,  &FLAGS_log_debug,
                                                  &FLAGS_log_trace};
    for (size_t i = 0; i < flags.size(); ++i) s.levelLists[i] = splitLevelList(*flags[i]);

    {
        // Loggers made before the sinks existed (static initialisation, tests) get them now;
        // the built-in ones start again from their default levels.
        std::lock_guard<std::mutex> lock(s.registryMutex);
        for (auto& [name, logger] : s.registry) logger->sinks() = sinksOf(s);
        for (size_t i = 0; i < kBuiltinLoggers.size(); ++i) s.slots[i]->set_level(kBuiltinLoggers[i].level);
        for (auto& [name, logger] : s.registry) applyLevelLists(s, *logger);
    }

    getCategoryLogger(LogCategory::others)
        ->info("Build release {}, version {}, revision {}, steam appid {}, built on {} {}", buildReleaseText(),
               buildVersionText(), buildRevisionText(), buildSteamAppId(), buildDateText(), buildTimeText());

    if (overrideGiven && !overrideAccepted) {
        getCategoryLogger(LogCategory::others)
            ->warn("Ignoring log_file '{}': only a file name inside the Logs folder is accepted", FLAGS_log_file);
    }
    if (!overrideError.empty()) {
        getCategoryLogger(LogCategory::others)
            ->warn("Could not open log_file '{}' ({}); logging to {} instead", FLAGS_log_file, overrideError,
                   logFilePath.string());
    }

    google::protobuf::SetLogHandler([](google::protobuf::LogLevel level, const char* file, int line,
                                       const std::string& message) {
        protobufLogHandler(static_cast<int>(level), file, line, message);
    });
}

std::shared_ptr<spdlog::logger> getLogger(const std::string& name, spdlog::level::level_enum defaultLevel) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.registryMutex);
    if (auto it = s.registry.find(name); it != s.registry.end()) return it->second;
    return registerLogger(s, name, defaultLevel);
}

std::shared_ptr<spdlog::logger>& getCategoryLogger(LogCategory category) {
    switch (category) {
        case LogCategory::gameplay: return slot(kGameplay);
        case LogCategory::rendering: return slot(kRendering);
        case LogCategory::physics: return slot(kPhysics);
        case LogCategory::platformClient: return slot(kPlatformClient);
        case LogCategory::platformCore: return slot(kPlatformCore);
        case LogCategory::ai: return slot(kAi);
        case LogCategory::network: return slot(kNetwork);
        case LogCategory::audio: return slot(kAudio);
        case LogCategory::dataUtils: return slot(kDataUtils);
        case LogCategory::input: return slot(kInput);
        case LogCategory::plastic: return slot(kPlastic);
        case LogCategory::replay: return slot(kReplay);
        case LogCategory::server: return slot(kServer);
        case LogCategory::ui: return slot(kUi);
        case LogCategory::editor: return slot(kEditor);
        default: return slot(kOthers);
    }
}

std::shared_ptr<spdlog::logger>& getMessagesLogger() {
    return slot(kMessages);
}

std::shared_ptr<spdlog::logger>& getCrashLogger() {
    return slot(kCrash);
}

void flushLogSinks() {
    auto& s = state();
    for (const spdlog::sink_ptr& sink : {s.fileSink, s.debuggerSink, spdlog::sink_ptr(s.eventSink)}) {
        if (!sink) continue;
        try {
            sink->flush();
        } catch (const std::exception& error) {
            noteLogFailure(gFlushFailureNoted, "The log could not be written: ", error.what());
        } catch (...) {
            noteLogFailure(gFlushFailureNoted, "The log could not be written", "");
        }
    }
}

bool insideLogSink() {
    return tSinkDepth > 0;
}

void addLogListener(const void* owner, LogListener callback) {
    state().eventSink->addListener(owner, std::move(callback));
}

void removeLogListener(const void* owner) {
    state().eventSink->removeListener(owner);
}

std::vector<std::string> getLoggerNames() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.registryMutex);
    return s.names;
}

void protobufLogHandler(int level, const char* filename, int line, const std::string& message) {
    level_enum mapped = level_enum::info;
    switch (level) {
        case 1: mapped = level_enum::warn; break;
        case 2: mapped = level_enum::err; break;
        case 3: mapped = level_enum::critical; break;
        default: break;
    }
    getCategoryLogger(LogCategory::platformCore)->log(mapped, "Protobuf: {}:{} {}", filename, line, message);
}

}  // namespace qv
