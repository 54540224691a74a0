#pragma once
// Where the time goes while a world loads: one process-wide profiler records a capture of
// timed scopes, timing statistics and counters, logs each step and a summary, and writes
// a text report of it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qv {

// Times are milliseconds of getTimeMs; an end of -1.0 marks what has not ended.
struct LoadingScope {
    std::string name;
    std::string detail;      // shown after the name, separated by " - "
    std::string threadName;  // of the opening thread, empty when it was never named
    double startMs = 0.0;
    double endMs = -1.0;
    int32_t parent = -1;  // handle of the enclosing scope of the same thread
    int32_t depth = 0;

    double durationMs(double nowMs) const { return (endMs < 0.0 ? nowMs : endMs) - startMs; }
    bool isOpen() const { return endMs < 0.0; }
};

struct LoadingTimingStat {
    int32_t count = 0;
    double totalMs = 0.0;
    double maxMs = 0.0;
};

struct LoadingCapture {
    std::string name;  // empty until the first capture begins
    double startMs = 0.0;
    double endMs = -1.0;
    bool aborted = false;
    std::string abortReason;
    std::vector<LoadingScope> scopes;  // in opening order; a handle is the position here
    std::map<std::string, LoadingTimingStat> timings;
    std::map<std::string, int32_t> counters;

    double durationMs(double nowMs) const { return (endMs >= 0.0 ? endMs : nowMs) - startMs; }
    bool isFinished() const { return endMs >= 0.0; }
};

// The top-level scopes of one car, grouped by the key in their names ("Car <key> <phase>").
struct LoadingCarEntry {
    std::string key;
    int32_t totalScope = -1;  // the "Car <key> total" scope, -1 when none
    std::vector<int32_t> phaseScopes;
};

// "2.50 s" from 1000 ms, "250 ms" from 100 ms, "12.3 ms" below; thresholds before rounding.
std::string formatLoadingDuration(double ms);

// Whether the name begins with "Car ".
bool isLoadingCarName(const std::string& name);
// A top-level scope with a car name; nested ones are ordinary steps.
bool isLoadingCarScope(const LoadingScope& scope);
// "12" of "Car 12 total".
std::string carKeyOf(const std::string& name);
// "graphics load" of "Car 12 graphics load"; empty for "Car 12".
std::string carPhaseOf(const std::string& name);
// One entry per car key, in the order of each car's first scope.
std::vector<LoadingCarEntry> collectLoadingCars(const LoadingCapture& capture);

// The text report of a capture; a running capture is reported up to the current clock.
// Throws std::runtime_error when a row cannot be formatted.
std::string buildLoadingReport(const LoadingCapture& capture);

class LoadingProfiler {
public:
    static LoadingProfiler& instance();

    LoadingProfiler(const LoadingProfiler&) = delete;
    LoadingProfiler& operator=(const LoadingProfiler&) = delete;

    // Starts a capture; a running one is discarded with a warning.
    void beginCapture(const std::string& name);
    // Ends the running capture and logs its summary; nothing when none runs.
    void completeCapture();
    void abortCapture(const std::string& reason);

    // Opens a scope nested in the calling thread's innermost open one; -1 when not capturing.
    int32_t beginScope(const std::string& name, const std::string& detail);
    // Closes the scope when it is open; a non-empty detail replaces the opening one.
    void endScope(int32_t handle, const std::string& detail);

    // Scopes that begin and end in different places or threads, found by name. A name that
    // is still open is not opened again.
    void beginNamedScope(const std::string& name, const std::string& detail);
    void endNamedScope(const std::string& name, const std::string& detail);

    // Counts into the current or last capture, even after it ended.
    void incrementCounter(const std::string& key);
    void recordTiming(const std::string& name, double ms);

    LoadingCapture snapshot() const;
    bool isCapturing() const;
    bool hasCapture() const;

    // Writes the report of the current or last capture to a new file of "loading_report" in
    // the user folder; the file's path, or an empty path when nothing was written.
    std::filesystem::path saveReport();

private:
    LoadingProfiler() = default;

    // The calling thread's open handle scopes, emptied when a new capture has begun.
    std::vector<int32_t>& openScopeStack();

    mutable std::mutex lock_;
    LoadingCapture capture_;
    bool capturing_ = false;
    int32_t generation_ = 0;
};

// Times one block of the caller as a scope.
class LoadingScopeGuard {
public:
    explicit LoadingScopeGuard(const std::string& name, const std::string& detail = {});
    ~LoadingScopeGuard();
    LoadingScopeGuard(const LoadingScopeGuard&) = delete;
    LoadingScopeGuard& operator=(const LoadingScopeGuard&) = delete;

private:
    int32_t handle_ = -1;
};

// Adds the time of one block of the caller to a named timing statistic.
class LoadingTimingGuard {
public:
    explicit LoadingTimingGuard(std::string name);
    ~LoadingTimingGuard();
    LoadingTimingGuard(const LoadingTimingGuard&) = delete;
    LoadingTimingGuard& operator=(const LoadingTimingGuard&) = delete;

private:
    std::string name_;
    double startMs_;
};

}  // namespace qv
