#include "qvCommon/DateTime.h"

#include "qvCommon/TimeZoneOffsets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

namespace qv {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr uint64_t kNanosecondsPerMillisecond = 1'000'000;

// Instants are unsigned and shifts are taken modulo 2^64, so do the sums in unsigned.
int64_t wrappingAdd(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int clampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

// Whole seconds of the local time of the instant in the zone.
int64_t localSeconds(const TimePointData& instant, TimeZone zone) {
    int64_t t = static_cast<int64_t>(instant.nanosecondsutc());
    if (zone != TimeZone_UTC) {
        // Looked up at the true UTC instant.
        t = wrappingAdd(t, durationToNanoseconds(Milliseconds(timezoneOffsetAt(zone, instant.nanosecondsutc()))));
    }
    return t / kNanosecondsPerSecond;
}

bool breakDownUtc(int64_t seconds, std::tm& out) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    return gmtime_r(&time, &out) != nullptr;
}

}  // namespace

TimePointData currentTimePoint(TimeZone zone) {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    const auto ticks = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    TimePointData result = timePointFromSystemTicks(ticks.count());
    result.set_timezone(zone);
    return result;
}

TimePointData timePointFromNanoseconds(uint64_t nanosecondsUtc) {
    TimePointData result;
    result.set_nanosecondsutc(nanosecondsUtc);
    result.set_timezone(TimeZone_UTC);
    return result;
}

TimePointData timePointFromSystemTicks(int64_t ticks) {
    return timePointFromNanoseconds(static_cast<uint64_t>(ticks) * 100u);
}

TimePointData copyTimePoint(const TimePointData& instant) { return instant; }

void setTimeZone(TimePointData& instant, TimeZone zone) { instant.set_timezone(zone); }

HumanReadableDateTimeData toHumanReadableDateTime(const TimePointData& instant) {
    return toHumanReadableDateTimeInZone(instant, instant.timezone());
}

HumanReadableDateTimeData toHumanReadableDateTimeUtc(const TimePointData& instant) {
    return toHumanReadableDateTimeInZone(instant, TimeZone_UTC);
}

HumanReadableDateTimeData toHumanReadableDateTimeInZone(const TimePointData& instant, TimeZone zone) {
    HumanReadableDateTimeData fields;
    std::tm tm{};
    if (!breakDownUtc(localSeconds(instant, zone), tm)) return fields;
    fields.set_year(clampToInt(int64_t{tm.tm_year} + 1900));
    fields.set_month(tm.tm_mon + 1);
    fields.set_day(tm.tm_mday);
    fields.set_hour(tm.tm_hour);
    fields.set_minute(tm.tm_min);
    fields.set_second(tm.tm_sec);
    return fields;
}

TimePointData fromHumanReadableDateTime(const HumanReadableDateTimeData& fields, TimeZone zone) {
    std::tm tm{};
    tm.tm_year = clampToInt(int64_t{fields.year()} - 1900);
    tm.tm_mon = clampToInt(int64_t{fields.month()} - 1);
    tm.tm_mday = fields.day();
    tm.tm_hour = fields.hour();
    tm.tm_min = fields.minute();
    tm.tm_sec = fields.second();
    tm.tm_isdst = 0;
    // timegm normalises out-of-range fields like mktime, without the local zone.
    const std::time_t seconds = timegm(&tm);
    uint64_t n = static_cast<uint64_t>(static_cast<int64_t>(seconds)) * static_cast<uint64_t>(kNanosecondsPerSecond);
    if (zone != TimeZone_UTC) {
        n -= static_cast<uint64_t>(durationToNanoseconds(Milliseconds(timezoneOffsetAt(zone, n))));
    }
    TimePointData result;
    result.set_nanosecondsutc(n);
    result.set_timezone(zone);
    return result;
}

std::string formatTimePoint(const TimePointData& instant, const std::string& format) {
    std::tm tm{};
    char buffer[70];
    if (!breakDownUtc(localSeconds(instant, instant.timezone()), tm)) return "strftime failed";
    const size_t written = std::strftime(buffer, sizeof buffer, format.c_str(), &tm);
    if (written == 0) return "strftime failed";
    return std::string(buffer, written);
}

DayOfWeek dayOfWeek(const HumanReadableDateTimeData& fields) {
    int64_t m = fields.month();
    int64_t y = fields.year();
    if (m < 3) {
        m += 12;
        y -= 1;
    }
    const int64_t k = floorMod(y, 100);
    const int64_t j = floorDiv(y, 100);
    const int64_t h = floorMod(fields.day() + floorDiv(13 * (m + 1), 5) + k + floorDiv(k, 4) + floorDiv(j, 4) - 2 * j, 7);
    return static_cast<DayOfWeek>((h + 5) % 7);  // Zeller counts from Saturday
}

bool isBetweenDays(const TimePointData& instant, const TimePointData& first, const TimePointData& last) {
    HumanReadableDateTimeData firstDay = toHumanReadableDateTimeUtc(first);
    firstDay.set_hour(0);
    firstDay.set_minute(0);
    firstDay.set_second(0);
    if (!(fromHumanReadableDateTime(firstDay, TimeZone_UTC) < instant)) return false;
    HumanReadableDateTimeData lastDay = toHumanReadableDateTimeUtc(last);
    lastDay.set_hour(23);
    lastDay.set_minute(59);
    lastDay.set_second(59);
    return instant < fromHumanReadableDateTime(lastDay, TimeZone_UTC);
}

Milliseconds durationFromDays(float days) { return Milliseconds(static_cast<double>(days) * 1000 * 60 * 60 * 24); }
Milliseconds durationFromHours(float hours) { return Milliseconds(static_cast<double>(hours) * 1000 * 60 * 60); }
Milliseconds durationFromMinutes(float minutes) { return Milliseconds(static_cast<double>(minutes) * 1000 * 60); }
Milliseconds durationFromSeconds(float seconds) { return Milliseconds(static_cast<double>(seconds) * 1000); }

double durationToDays(Milliseconds duration) { return duration.count() / 1000 / 60 / 60 / 24; }
double durationToHours(Milliseconds duration) { return duration.count() / 1000 / 60 / 60; }
double durationToSeconds(Milliseconds duration) { return duration.count() / 1000; }

int64_t durationToNanoseconds(Milliseconds duration) {
    const double count = std::trunc(duration.count());
    int64_t whole = 0;
    if (std::isnan(count)) {
        whole = 0;
    } else if (count >= 9223372036854775808.0) {
        whole = INT64_MAX;
    } else if (count < -9223372036854775808.0) {
        whole = INT64_MIN;
    } else {
        whole = static_cast<int64_t>(count);
    }
    return static_cast<int64_t>(static_cast<uint64_t>(whole) * kNanosecondsPerMillisecond);
}

}  // namespace qv

TimePointData operator+(const TimePointData& a, qv::Milliseconds d) {
    TimePointData result = a;
    result += d;
    return result;
}

TimePointData operator-(const TimePointData& a, qv::Milliseconds d) {
    TimePointData result = a;
    result -= d;
    return result;
}

TimePointData& operator+=(TimePointData& a, qv::Milliseconds d) {
    a.set_nanosecondsutc(a.nanosecondsutc() + static_cast<uint64_t>(qv::durationToNanoseconds(d)));
    return a;
}

TimePointData& operator-=(TimePointData& a, qv::Milliseconds d) {
    a.set_nanosecondsutc(a.nanosecondsutc() - static_cast<uint64_t>(qv::durationToNanoseconds(d)));
    return a;
}

qv::Milliseconds operator-(const TimePointData& a, const TimePointData& b) {
    // Below 2^64 / 10^6, so the whole milliseconds always fit.
    const auto wholeMilliseconds = [](uint64_t ns) {
        return static_cast<int64_t>(static_cast<double>(ns) / 1'000'000.0);
    };
    return qv::Milliseconds(static_cast<double>(wholeMilliseconds(a.nanosecondsutc()) - wholeMilliseconds(b.nanosecondsutc())));
}

bool operator<(const TimePointData& a, const TimePointData& b) { return a.nanosecondsutc() < b.nanosecondsutc(); }
bool operator<=(const TimePointData& a, const TimePointData& b) { return a.nanosecondsutc() <= b.nanosecondsutc(); }
bool operator>(const TimePointData& a, const TimePointData& b) { return a.nanosecondsutc() > b.nanosecondsutc(); }
bool operator>=(const TimePointData& a, const TimePointData& b) { return a.nanosecondsutc() >= b.nanosecondsutc(); }
