// Human-readable sizes and durations, UTC time stamps and the race-time texts of the UI.

#include "qvCommon/StringUtils.h"

#include <fmt/format.h>

#include <cmath>

namespace qv {

namespace {

// Whole seconds (truncated toward zero) and the whole milliseconds left over.
struct SplitTime {
    long long seconds;
    long long millis;
};

SplitTime splitMs(double ms) {
    const auto seconds = static_cast<long long>(ms / 1000.0);
    const auto millis = static_cast<long long>(ms - 1000.0 * static_cast<double>(seconds));
    return {seconds, millis};
}

}  // namespace

std::string formatByteSize(uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{} B", bytes);
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB"};
    double value = static_cast<double>(bytes);
    int divisions = 0;
    while (value >= 1024.0 && divisions < 5) {
        value /= 1024.0;
        ++divisions;
    }
    return fmt::format("{:.2f} {}", value, kUnits[divisions - 1]);
}

std::string formatDuration(double seconds) {
    if (seconds < 0) return "-" + formatDuration(-seconds);
    if (seconds < 0.000001) return fmt::format("{:.2f} ns", seconds * 1e9);
    if (seconds < 0.001) return fmt::format("{:.2f} us", seconds * 1e6);
    if (seconds < 1) return fmt::format("{:.2f} ms", seconds * 1e3);
    if (seconds < 60) return fmt::format("{:.3f} s", seconds);
    const auto minutes = static_cast<long long>(seconds / 60);
    const double rest = seconds - 60.0 * static_cast<double>(minutes);
    if (minutes >= 60) return fmt::format("{}h {}m {:.0f}s", minutes / 60, minutes % 60, rest);
    return fmt::format("{}m {:.1f}s", minutes, rest);
}

std::string formatUtcTime(std::time_t time, const char* format) {
    std::tm parts{};
    if (gmtime_r(&time, &parts) == nullptr) return {};
    // strftime reports a too-small buffer as 0, the same as an empty result; grow a few times.
    for (size_t size = 256; size <= 65536; size *= 4) {
        std::string buffer(size, '\0');
        const size_t length = std::strftime(buffer.data(), buffer.size(), format, &parts);
        if (length > 0 || size == 65536) {
            buffer.resize(length);
            return buffer;
        }
    }
    return {};
}

std::string formatCompactTimestamp(std::time_t time) { return formatUtcTime(time, "%Y%m%d%H%M%S"); }

std::string currentTimestamp() { return formatUtcTime(std::time(nullptr), "%Y%m%d_%H%M%S"); }

std::string currentIsoTimestamp() { return formatUtcTime(std::time(nullptr), "%FT%TZ"); }

std::string formatLapTime(double ms) {
    if (ms <= 0) return "--:--.---";
    const SplitTime t = splitMs(ms);
    return stringFormat("%02lld:%02lld.%03lld", t.seconds / 60, t.seconds % 60, t.millis);
}

std::string formatLapTimeOrEmpty(double ms) { return ms <= 0 ? std::string() : formatLapTime(ms); }

std::string formatSecondsTenths(double ms) {
    if (ms <= 0) return "--.-";
    const SplitTime t = splitMs(ms);
    return stringFormat("%02lld.%01lld", t.seconds, t.millis / 100);
}

std::string formatSecondsTenthsOrEmpty(double ms) { return ms <= 0 ? std::string() : formatSecondsTenths(ms); }

std::string formatTenths(double ms) {
    if (ms <= 0) return "0.0";
    const SplitTime t = splitMs(ms);
    return stringFormat("%lld.%01lld", t.seconds, t.millis / 100);
}

std::string formatMinutesSeconds(double ms) {
    if (ms <= 0) return {};
    const SplitTime t = splitMs(ms);
    return stringFormat("%lld:%02lld", t.seconds / 60, t.seconds % 60);
}

std::string formatGap(double ms, int decimals) {
    return stringFormat("%c%.*fs", ms < 0 ? '-' : '+', decimals, std::fabs(ms) / 1000.0);
}

}  // namespace qv
