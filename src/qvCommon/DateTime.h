#pragma once
// Calendar instants: TimePointData (nanoseconds since the Unix epoch, UTC, plus the zone it
// is shown in) to and from calendar fields and text, durations in milliseconds, shifting
// and comparing instants. The calendar is always UTC plus the zone table's offset: the
// machine's own time zone never takes part. Nothing here throws or logs.

#include "DateTime.pb.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace qv {

// A duration as a double count of milliseconds; may be fractional or negative.
using Milliseconds = std::chrono::duration<double, std::milli>;

// Day of week: 0 Monday ... 6 Sunday.
using DayOfWeek = int32_t;

TimePointData currentTimePoint(TimeZone zone);
TimePointData timePointFromNanoseconds(uint64_t nanosecondsUtc);
// ticks: 100-nanosecond units since the epoch.
TimePointData timePointFromSystemTicks(int64_t ticks);
TimePointData copyTimePoint(const TimePointData& instant);
// The instant itself is unchanged.
void setTimeZone(TimePointData& instant, TimeZone zone);

// Calendar fields in the instant's own zone, in UTC, or in the given zone. Sub-second parts
// are dropped. The zone's offset is looked up at the true UTC instant.
HumanReadableDateTimeData toHumanReadableDateTime(const TimePointData& instant);
HumanReadableDateTimeData toHumanReadableDateTimeUtc(const TimePointData& instant);
HumanReadableDateTimeData toHumanReadableDateTimeInZone(const TimePointData& instant, TimeZone zone);

// The instant the fields denote in the zone. Out-of-range fields carry over (31 April is
// 1 May, month 13 is January of the next year). The offset is looked up at the instant the
// fields would denote as UTC, so near a zone's offset change the other offset may apply.
TimePointData fromHumanReadableDateTime(const HumanReadableDateTimeData& fields, TimeZone zone);

// strftime of the instant in its own zone, at most 69 characters; "strftime failed" when
// the text is empty or does not fit.
std::string formatTimePoint(const TimePointData& instant, const std::string& format);

// Zeller's congruence over year, month and day.
DayOfWeek dayOfWeek(const HumanReadableDateTimeData& fields);

// True when the instant lies strictly between 00:00:00 UTC of first's day and 23:59:59 UTC
// of last's day.
bool isBetweenDays(const TimePointData& instant, const TimePointData& first, const TimePointData& last);

Milliseconds durationFromDays(float days);
Milliseconds durationFromHours(float hours);
Milliseconds durationFromMinutes(float minutes);
Milliseconds durationFromSeconds(float seconds);
double durationToDays(Milliseconds duration);
double durationToHours(Milliseconds duration);
double durationToSeconds(Milliseconds duration);
// Truncated toward zero to whole milliseconds, then times 1,000,000 modulo 2^64. A count
// beyond the 64-bit range saturates and a NaN counts as 0, so no conversion is undefined.
int64_t durationToNanoseconds(Milliseconds duration);

}  // namespace qv

// The schema's types live in the global namespace, so their operators do too: that is where
// argument-dependent lookup finds them from any caller.

// A new instant with a's zone, shifted by whole milliseconds of d (modulo 2^64).
TimePointData operator+(const TimePointData& a, qv::Milliseconds d);
TimePointData operator-(const TimePointData& a, qv::Milliseconds d);
TimePointData& operator+=(TimePointData& a, qv::Milliseconds d);
TimePointData& operator-=(TimePointData& a, qv::Milliseconds d);
// Whole milliseconds of a minus whole milliseconds of b: sub-millisecond parts are dropped first.
qv::Milliseconds operator-(const TimePointData& a, const TimePointData& b);

// Unsigned comparison of the instants; the zones play no part.
bool operator<(const TimePointData& a, const TimePointData& b);
bool operator<=(const TimePointData& a, const TimePointData& b);
bool operator>(const TimePointData& a, const TimePointData& b);
bool operator>=(const TimePointData& a, const TimePointData& b);
