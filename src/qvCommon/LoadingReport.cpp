// The text report of a loading capture and its file in the user folder.

#include "qvCommon/FileHelpers.h"
#include "qvCommon/LoadingProfiler.h"
#include "qvCommon/StringUtils.h"
#include "qvCommon/Timer.h"
#include "qvCommonMinimal/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>

namespace qv {

namespace {

constexpr size_t kMaxRepeatedDecodes = 50;
constexpr size_t kMaxSlowest = 20;

const char* threadText(const LoadingScope& scope) { return scope.threadName.empty() ? "?" : scope.threadName.c_str(); }
const char* detailSeparator(const std::string& detail) { return detail.empty() ? "" : " - "; }
const char* openMarker(bool open) { return open ? " (open at capture end)" : ""; }

class ReportWriter {
public:
    explicit ReportWriter(const LoadingCapture& capture)
        : capture_(capture),
          now_(capture.isFinished() ? capture.endMs : getTimeMs()),
          total_(now_ - capture.startMs),
          children_(capture.scopes.size()) {
        for (size_t i = 0; i < capture.scopes.size(); ++i) {
            const LoadingScope& scope = capture.scopes[i];
            if (scope.parent >= 0 && static_cast<size_t>(scope.parent) < children_.size()) {
                children_[static_cast<size_t>(scope.parent)].push_back(static_cast<int32_t>(i));
            } else if (scope.parent < 0 && !isLoadingCarScope(scope)) {
                topLevel_.push_back(static_cast<int32_t>(i));
            }
        }
    }

    std::string build() {
        writeHeader();
        writeTopLevel();
        writeCars();
        writeFullDetail();
        writeTimings();
        writeDecodes();
        writeSlowest();
        return std::move(text_);
    }

private:
    const LoadingScope& scope(int32_t handle) const { return capture_.scopes[static_cast<size_t>(handle)]; }
    std::string startText(const LoadingScope& s) const { return "+" + formatLoadingDuration(s.startMs - capture_.startMs); }

    void writeHeader() {
        text_ += "==============================================================================\n";
        text_ += " Loading report\n";
        text_ += stringFormat(" Target : %s\n", capture_.name.c_str());
        if (capture_.aborted) {
            text_ += stringFormat(" Result : ABORTED (%s)\n", capture_.abortReason.c_str());
        } else {
            text_ += stringFormat(" Result : %s\n", capture_.isFinished() ? "completed" : "still loading");
        }
        text_ += stringFormat(" Total  : %s\n", formatLoadingDuration(total_).c_str());
        text_ += "==============================================================================\n\n";
    }

    void writeTopLevel() {
        text_ += "-- Top level ------------------------------------------------------------\n";
        text_ += "      start   duration      %  thread        name\n";
        for (int32_t handle : topLevel_) {
            const LoadingScope& s = scope(handle);
            const double duration = s.durationMs(now_);
            const double percent = total_ > 0.0 ? duration * 100.0 / total_ : 0.0;
            text_ += stringFormat(" %10s %10s %5.1f%%  %-12s  %s%s%s%s\n", startText(s).c_str(),
                                  formatLoadingDuration(duration).c_str(), percent, threadText(s), s.name.c_str(),
                                  detailSeparator(s.detail), s.detail.c_str(), openMarker(s.isOpen()));
        }
        text_ += "\n";
    }

    void writeCars() {
        const std::vector<LoadingCarEntry> cars = collectLoadingCars(capture_);
        if (cars.empty()) return;
        text_ += stringFormat("-- Cars (%d) ------------------------------------------------------------\n",
                              static_cast<int>(cars.size()));
        for (const LoadingCarEntry& car : cars) {
            std::vector<int32_t> handles;
            if (car.totalScope >= 0) handles.push_back(car.totalScope);
            handles.insert(handles.end(), car.phaseScopes.begin(), car.phaseScopes.end());

            double firstStart = now_;
            double lastEnd = 0.0;
            bool anyOpen = false;
            std::string detail;
            for (int32_t handle : handles) {
                const LoadingScope& s = scope(handle);
                firstStart = std::min(firstStart, s.startMs);
                lastEnd = std::max(lastEnd, s.isOpen() ? now_ : s.endMs);
                anyOpen = anyOpen || s.isOpen();
                if (detail.empty()) detail = s.detail;
            }
            text_ += stringFormat(" Car %s%s%s: %s (start +%s)%s\n", car.key.c_str(), detailSeparator(detail),
                                  detail.c_str(), formatLoadingDuration(lastEnd - firstStart).c_str(),
                                  formatLoadingDuration(firstStart - capture_.startMs).c_str(), openMarker(anyOpen));
            if (car.totalScope >= 0) writeScopeRows(car.totalScope, 2, std::string("total"));
            for (int32_t handle : car.phaseScopes) writeScopeRows(handle, 2, carPhaseOf(scope(handle).name));
        }
        text_ += "\n";
    }

    void writeFullDetail() {
        text_ += "-- Full detail ------------------------------------------------------------\n";
        text_ += "      start   duration  name\n";
        for (int32_t handle : topLevel_) writeScopeRows(handle, 0, std::nullopt);
        text_ += "\n";
    }

    void writeScopeRows(int32_t handle, int level, const std::optional<std::string>& label) {
        const LoadingScope& s = scope(handle);
        text_ += stringFormat(" %10s %10s  %*s%s%s%s%s\n", startText(s).c_str(),
                              formatLoadingDuration(s.durationMs(now_)).c_str(), level * 2, "",
                              label ? label->c_str() : s.name.c_str(), detailSeparator(s.detail), s.detail.c_str(),
                              openMarker(s.isOpen()));
        for (int32_t child : children_[static_cast<size_t>(handle)]) writeScopeRows(child, level + 1, std::nullopt);
    }

    void writeTimings() {
        if (capture_.timings.empty()) return;
        text_ += "-- Counters ------------------------------------------------------------\n";
        text_ += "     count      total         avg        max  name\n";
        for (const auto& [name, stat] : capture_.timings) {
            const double average = stat.count < 1 ? 0.0 : stat.totalMs / stat.count;
            text_ += stringFormat(" %9d %10s %8.2f ms %10s  %s\n", stat.count, formatLoadingDuration(stat.totalMs).c_str(),
                                  average, formatLoadingDuration(stat.maxMs).c_str(), name.c_str());
        }
        text_ += "\n";
    }

    void writeDecodes() {
        if (capture_.counters.empty()) return;
        int64_t totalCount = 0;
        std::vector<std::pair<std::string, int32_t>> repeated;
        for (const auto& [key, count] : capture_.counters) {
            totalCount += count;
            if (count > 1) repeated.emplace_back(key, count);
        }
        std::stable_sort(repeated.begin(), repeated.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        text_ += stringFormat("-- Message decodes: %d total, %d unique, %d repeated --------------------\n",
                              static_cast<int>(totalCount), static_cast<int>(capture_.counters.size()),
                              static_cast<int>(repeated.size()));
        const size_t rows = std::min(repeated.size(), kMaxRepeatedDecodes);
        for (size_t i = 0; i < rows; ++i) {
            text_ += stringFormat(" %6dx  %s\n", repeated[i].second, repeated[i].first.c_str());
        }
        text_ += "\n";
    }

    void writeSlowest() {
        text_ += "-- Slowest (self time) ------------------------------------------------------\n";
        std::vector<std::pair<double, int32_t>> selfTimes;
        selfTimes.reserve(capture_.scopes.size());
        for (size_t i = 0; i < capture_.scopes.size(); ++i) {
            double self = capture_.scopes[i].durationMs(now_);
            for (int32_t child : children_[i]) self -= scope(child).durationMs(now_);
            selfTimes.emplace_back(self, static_cast<int32_t>(i));
        }
        std::stable_sort(selfTimes.begin(), selfTimes.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        const size_t rows = std::min(selfTimes.size(), kMaxSlowest);
        for (size_t i = 0; i < rows; ++i) {
            const LoadingScope& s = scope(selfTimes[i].second);
            text_ += stringFormat(" %10s  %-12s  %s%s%s\n", formatLoadingDuration(selfTimes[i].first).c_str(),
                                  threadText(s), s.name.c_str(), detailSeparator(s.detail), s.detail.c_str());
        }
    }

    const LoadingCapture& capture_;
    const double now_;
    const double total_;
    std::vector<std::vector<int32_t>> children_;
    std::vector<int32_t> topLevel_;
    std::string text_;
};

std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d_%H%M%S", &local);
    return buffer;
}

// Creates a file that did not exist: a second report within the same second gets "_2",
// "_3"... rather than replacing the first. Null when no file could be created.
std::FILE* createReportFile(const std::filesystem::path& folder, std::filesystem::path& path) {
    constexpr int kMaxAttempts = 1000;
    const std::string stem = "loading_" + localTimestamp();
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        path = folder / (stem + (attempt == 1 ? std::string() : "_" + std::to_string(attempt)) + ".txt");
        if (std::FILE* file = std::fopen(path.c_str(), "wx")) return file;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace

std::string buildLoadingReport(const LoadingCapture& capture) { return ReportWriter(capture).build(); }

std::filesystem::path LoadingProfiler::saveReport() {
    const LoadingCapture capture = snapshot();
    if (capture.name.empty()) return {};
    // Built before the file exists, so that a formatting error leaves no empty report behind.
    const std::string report = buildLoadingReport(capture);

    const std::filesystem::path folder = getUserFolderPath() / "loading_report";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);  // a failure shows as the open failing

    auto& log = getCategoryLogger(LogCategory::dataUtils);
    std::filesystem::path path;
    std::FILE* file = createReportFile(folder, path);
    if (file == nullptr) {
        log->error("[LoadingProfiler] failed to write report to '{}'", path.string());
        return {};
    }
    const bool written = std::fwrite(report.data(), 1, report.size(), file) == report.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        log->error("[LoadingProfiler] failed to write report to '{}'", path.string());
        std::filesystem::remove(path, ignored);
        return {};
    }
    log->info("[LoadingProfiler] report saved to '{}'", path.string());
    return path;
}

}  // namespace qv
