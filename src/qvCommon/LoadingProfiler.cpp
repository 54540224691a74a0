#include "qvCommon/LoadingProfiler.h"

#include "qvCommon/StringUtils.h"
#include "qvCommon/Timer.h"
#include "qvCommonMinimal/Log.h"
#include "qvCommonMinimal/ThreadName.h"

#include <algorithm>

namespace qv {

namespace {

std::shared_ptr<spdlog::logger>& profilerLog() { return getCategoryLogger(LogCategory::dataUtils); }

// Logged from a copy, after the lock is released.
void logScopeEnd(const LoadingScope& scope) {
    const std::string indent(static_cast<size_t>(scope.depth) * 2, ' ');
    const auto level = scope.depth > 1 ? spdlog::level::debug : spdlog::level::info;
    profilerLog()->log(level, "[LoadingProfiler] {}{} took {}{}{}", indent, scope.name,
                       formatLoadingDuration(scope.endMs - scope.startMs), scope.detail.empty() ? "" : " - ",
                       scope.detail);
}

void logSummary(const LoadingCapture& capture) {
    auto& log = profilerLog();
    const double total = capture.endMs - capture.startMs;
    log->info("[LoadingProfiler] ===== Loading complete: {} - total {} =====", capture.name,
              formatLoadingDuration(total));

    for (const LoadingScope& scope : capture.scopes) {
        if (scope.parent >= 0 || isLoadingCarScope(scope)) continue;
        const double duration = scope.durationMs(capture.endMs);
        const double percent = total > 0.0 ? duration * 100.0 / total : 0.0;
        log->info("[LoadingProfiler]   {:<44} {:>10}  {:>5.1f}%  [{}]", scope.name, formatLoadingDuration(duration),
                  percent, scope.threadName.empty() ? "?" : scope.threadName);
    }

    const std::vector<LoadingCarEntry> cars = collectLoadingCars(capture);
    if (cars.empty()) return;
    double firstStart = capture.endMs;
    double lastEnd = 0.0;
    for (const LoadingScope& scope : capture.scopes) {
        if (!isLoadingCarScope(scope)) continue;
        firstStart = std::min(firstStart, scope.startMs);
        lastEnd = std::max(lastEnd, scope.isOpen() ? capture.endMs : scope.endMs);
    }
    log->info("[LoadingProfiler]   Cars: {} loaded in {} (start +{})", cars.size(),
              formatLoadingDuration(lastEnd - firstStart), formatLoadingDuration(firstStart - capture.startMs));
}

}  // namespace

std::string formatLoadingDuration(double ms) {
    if (ms >= 1000.0) return stringFormat("%.2f s", ms / 1000.0);
    if (ms >= 100.0) return stringFormat("%.0f ms", ms);
    return stringFormat("%.1f ms", ms);
}

bool isLoadingCarName(const std::string& name) { return name.compare(0, 4, "Car ") == 0; }

bool isLoadingCarScope(const LoadingScope& scope) { return scope.parent < 0 && isLoadingCarName(scope.name); }

std::string carKeyOf(const std::string& name) {
    if (name.size() < 4) return {};
    const size_t blank = name.find(' ', 4);
    return name.substr(4, blank == std::string::npos ? std::string::npos : blank - 4);
}

std::string carPhaseOf(const std::string& name) {
    if (name.size() < 5) return {};
    const size_t blank = name.find(' ', 4);
    return blank == std::string::npos ? std::string() : name.substr(blank + 1);
}

std::vector<LoadingCarEntry> collectLoadingCars(const LoadingCapture& capture) {
    std::vector<LoadingCarEntry> cars;
    for (size_t i = 0; i < capture.scopes.size(); ++i) {
        const LoadingScope& scope = capture.scopes[i];
        if (!isLoadingCarScope(scope)) continue;
        const std::string key = carKeyOf(scope.name);
        auto entry = std::find_if(cars.begin(), cars.end(), [&](const LoadingCarEntry& car) { return car.key == key; });
        if (entry == cars.end()) entry = cars.insert(cars.end(), LoadingCarEntry{key, -1, {}});
        const auto handle = static_cast<int32_t>(i);
        if (carPhaseOf(scope.name) == "total") {
            entry->totalScope = handle;
        } else {
            entry->phaseScopes.push_back(handle);
        }
    }
    return cars;
}

LoadingProfiler& LoadingProfiler::instance() {
    static LoadingProfiler profiler;
    return profiler;
}

std::vector<int32_t>& LoadingProfiler::openScopeStack() {
    struct OpenScopes {
        int32_t seenGeneration = 0;
        std::vector<int32_t> openHandles;
    };
    thread_local OpenScopes stack;
    if (stack.seenGeneration != generation_) {
        stack.seenGeneration = generation_;
        stack.openHandles.clear();
    }
    return stack.openHandles;
}

void LoadingProfiler::beginCapture(const std::string& name) {
    std::lock_guard guard(lock_);
    if (capturing_) {
        profilerLog()->warn("[LoadingProfiler] capture '{}' was still open, discarding it", capture_.name);
    }
    capture_ = LoadingCapture{};
    capture_.name = name;
    capture_.startMs = getTimeMs();
    capturing_ = true;
    ++generation_;
    profilerLog()->info("[LoadingProfiler] ===== Loading started: {} =====", name);
}

void LoadingProfiler::completeCapture() {
    LoadingCapture finished;
    {
        // Copied under the same lock, so that a capture begun meanwhile is not summarised instead.
        std::lock_guard guard(lock_);
        if (!capturing_) return;
        capturing_ = false;
        capture_.endMs = getTimeMs();
        finished = capture_;
    }
    logSummary(finished);
}

void LoadingProfiler::abortCapture(const std::string& reason) {
    std::string name;
    {
        std::lock_guard guard(lock_);
        if (!capturing_) return;
        capturing_ = false;
        capture_.endMs = getTimeMs();
        capture_.aborted = true;
        capture_.abortReason = reason;
        name = capture_.name;
    }
    profilerLog()->warn("[LoadingProfiler] ===== Loading ABORTED: {} - {} =====", name, reason);
}

int32_t LoadingProfiler::beginScope(const std::string& name, const std::string& detail) {
    std::lock_guard guard(lock_);
    if (!capturing_) return -1;
    std::vector<int32_t>& open = openScopeStack();

    LoadingScope scope;
    scope.name = name;
    scope.detail = detail;
    scope.threadName = getThreadName();
    scope.startMs = getTimeMs();
    if (!open.empty()) {
        scope.parent = open.back();
        scope.depth = capture_.scopes[static_cast<size_t>(scope.parent)].depth + 1;
    }
    capture_.scopes.push_back(std::move(scope));
    const auto handle = static_cast<int32_t>(capture_.scopes.size() - 1);
    open.push_back(handle);
    return handle;
}

void LoadingProfiler::endScope(int32_t handle, const std::string& detail) {
    LoadingScope ended;
    {
        std::lock_guard guard(lock_);
        if (handle < 0 || static_cast<size_t>(handle) >= capture_.scopes.size()) return;
        LoadingScope& scope = capture_.scopes[static_cast<size_t>(handle)];
        if (!scope.isOpen()) return;
        scope.endMs = getTimeMs();
        if (!detail.empty()) scope.detail = detail;
        std::vector<int32_t>& open = openScopeStack();
        open.erase(std::remove(open.begin(), open.end(), handle), open.end());
        ended = scope;
    }
    logScopeEnd(ended);
}

void LoadingProfiler::beginNamedScope(const std::string& name, const std::string& detail) {
    std::lock_guard guard(lock_);
    if (!capturing_) return;
    const bool alreadyOpen = std::any_of(capture_.scopes.begin(), capture_.scopes.end(),
                                         [&](const LoadingScope& scope) { return scope.isOpen() && scope.name == name; });
    if (alreadyOpen) return;
    LoadingScope scope;
    scope.name = name;
    scope.detail = detail;
    scope.threadName = getThreadName();
    scope.startMs = getTimeMs();
    capture_.scopes.push_back(std::move(scope));
}

void LoadingProfiler::endNamedScope(const std::string& name, const std::string& detail) {
    LoadingScope ended;
    {
        std::lock_guard guard(lock_);
        auto newest = std::find_if(capture_.scopes.rbegin(), capture_.scopes.rend(),
                                   [&](const LoadingScope& scope) { return scope.isOpen() && scope.name == name; });
        if (newest == capture_.scopes.rend()) return;
        newest->endMs = getTimeMs();
        if (!detail.empty()) newest->detail = detail;
        ended = *newest;
    }
    logScopeEnd(ended);
}

void LoadingProfiler::incrementCounter(const std::string& key) {
    std::lock_guard guard(lock_);
    if (capture_.name.empty()) return;
    ++capture_.counters[key];
}

void LoadingProfiler::recordTiming(const std::string& name, double ms) {
    std::lock_guard guard(lock_);
    if (!capturing_) return;
    LoadingTimingStat& stat = capture_.timings[name];
    ++stat.count;
    stat.totalMs += ms;
    stat.maxMs = std::max(stat.maxMs, ms);
}

LoadingCapture LoadingProfiler::snapshot() const {
    std::lock_guard guard(lock_);
    return capture_;
}

bool LoadingProfiler::isCapturing() const {
    std::lock_guard guard(lock_);
    return capturing_;
}

bool LoadingProfiler::hasCapture() const {
    std::lock_guard guard(lock_);
    return !capture_.name.empty();
}

LoadingScopeGuard::LoadingScopeGuard(const std::string& name, const std::string& detail)
    : handle_(LoadingProfiler::instance().beginScope(name, detail)) {}

LoadingScopeGuard::~LoadingScopeGuard() { LoadingProfiler::instance().endScope(handle_, {}); }

LoadingTimingGuard::LoadingTimingGuard(std::string name) : name_(std::move(name)), startMs_(getTimeMs()) {}

LoadingTimingGuard::~LoadingTimingGuard() { LoadingProfiler::instance().recordTiming(name_, getTimeMs() - startMs_); }

}  // namespace qv
