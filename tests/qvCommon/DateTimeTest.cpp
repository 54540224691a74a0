#include "qvCommon/DateTime.h"

#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/TimeZoneOffsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace qv {
namespace {

constexpr uint64_t kSecond = 1'000'000'000ull;
constexpr uint64_t kHour = 3600 * kSecond;
// 2024-06-21 14:30:15 UTC, a Friday.
constexpr uint64_t kSummerSeconds = 1'718'980'215ull;

HumanReadableDateTimeData fields(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
                                 int32_t second = 0) {
    HumanReadableDateTimeData f;
    f.set_year(year);
    f.set_month(month);
    f.set_day(day);
    f.set_hour(hour);
    f.set_minute(minute);
    f.set_second(second);
    return f;
}

std::string text(const HumanReadableDateTimeData& f) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", f.year(), f.month(), f.day(), f.hour(),
                  f.minute(), f.second());
    return buffer;
}

TimePointData at(uint64_t ns, TimeZone zone = TimeZone_UTC) {
    TimePointData instant = timePointFromNanoseconds(ns);
    setTimeZone(instant, zone);
    return instant;
}

// Germany: UTC+1 with a summer period of +1 around kSummerSeconds. UTC has a region too,
// which must never be consulted. Every other zone is missing from the table.
class DateTimeZoneTest : public ::testing::Test {
protected:
    static constexpr uint64_t kSummerStart = 1'718'000'000ull * kSecond;
    static constexpr uint64_t kSummerEnd = 1'719'000'000ull * kSecond;

    DateTimeZoneTest() {
        resources.addLooseFileRoot(root.path());
        TimezoneRegionCollection table;
        TimezoneRegion* germany = table.add_regions();
        germany->set_region(TimeZone_Germany);
        germany->set_utcoffset(1);
        DaylightSavingTimeTransition* summer = germany->add_dsttransitions();
        summer->mutable_start()->set_nanosecondsutc(kSummerStart);
        summer->mutable_end()->set_nanosecondsutc(kSummerEnd);
        summer->set_dstoffset(1);
        TimezoneRegion* utc = table.add_regions();
        utc->set_region(TimeZone_UTC);
        utc->set_utcoffset(5);
        test::writeFile(root / timeZonesFilePath, table.SerializeAsString());
        loadTimeZones(resources);
    }

    test::TempFolder root;
    ResourceManager resources{{}};
};

TEST(DateTime, CalendarFieldsOfUtcInstants) {
    struct Case {
        uint64_t ns;
        const char* expected;
    } cases[] = {
        {0, "1970-01-01 00:00:00"},
        {kSummerSeconds * kSecond + 999'999'999, "2024-06-21 14:30:15"},  // sub-second part dropped
        {951'782'400 * kSecond, "2000-02-29 00:00:00"},                    // leap day
        {9'223'372'036 * kSecond, "2262-04-11 23:47:16"},                  // the last whole second of the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text(toHumanReadableDateTimeUtc(at(c.ns))), c.expected);
        EXPECT_EQ(text(toHumanReadableDateTime(at(c.ns))), c.expected);
    }
    EXPECT_EQ(dayOfWeek(toHumanReadableDateTimeUtc(at(0))), 3) << "1 January 1970 was a Thursday";
}

TEST(DateTime, InstantsBeyondTheSignedRangeNeitherCrashNorMisread) {
    // The top bit set reads as a negative count: any answer is acceptable, a crash is not.
    for (uint64_t ns : {std::numeric_limits<uint64_t>::max(), uint64_t{1} << 63}) {
        (void)toHumanReadableDateTimeUtc(at(ns));
        (void)formatTimePoint(at(ns), "%c");
    }
}

TEST_F(DateTimeZoneTest, ZoneOffsetsApplyToFieldsAndText) {
    const uint64_t summer = kSummerSeconds * kSecond;
    const uint64_t winter = 1'704'067'200ull * kSecond;  // 2024-01-01 00:00:00 UTC
    struct Case {
        const char* shows;
        uint64_t ns;
        TimeZone zone;
        const char* expected;
    } cases[] = {
        {"inside the summer period: standard plus summer hour", summer, TimeZone_Germany, "2024-06-21 16:30:15"},
        {"outside it: standard hour only", winter, TimeZone_Germany, "2024-01-01 01:00:00"},
        {"exactly at the period's start", kSummerStart, TimeZone_Germany, "2024-06-10 07:13:20"},
        {"exactly at the period's end", kSummerEnd, TimeZone_Germany, "2024-06-21 21:00:00"},
        {"UTC never reads the table", summer, TimeZone_UTC, "2024-06-21 14:30:15"},
        {"a zone the table lacks reads as UTC", summer, TimeZone_Japan, "2024-06-21 14:30:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(text(toHumanReadableDateTime(at(c.ns, c.zone))), c.expected);
        EXPECT_EQ(text(toHumanReadableDateTimeInZone(at(c.ns), c.zone)), c.expected);
        EXPECT_EQ(formatTimePoint(at(c.ns, c.zone), "%Y-%m-%d %H:%M:%S"), c.expected);
    }
    EXPECT_EQ(text(toHumanReadableDateTimeUtc(at(summer, TimeZone_Germany))), "2024-06-21 14:30:15");
}

TEST_F(DateTimeZoneTest, FieldsConvertBackToTheInstantInTheirZone) {
    for (TimeZone zone : {TimeZone_UTC, TimeZone_Germany, TimeZone_Japan}) {
        SCOPED_TRACE(TimeZone_Name(zone));
        const TimePointData instant = at(kSummerSeconds * kSecond + 123'456'789, zone);
        const TimePointData back = fromHumanReadableDateTime(toHumanReadableDateTime(instant), zone);
        EXPECT_EQ(back.nanosecondsutc(), kSummerSeconds * kSecond) << "truncated to whole seconds";
        EXPECT_EQ(back.timezone(), zone);
    }
    // 2024-06-21 16:30:15 in Germany is 14:30:15 UTC.
    EXPECT_EQ(fromHumanReadableDateTime(fields(2024, 6, 21, 16, 30, 15), TimeZone_Germany).nanosecondsutc(),
              kSummerSeconds * kSecond);
}

TEST(DateTime, OutOfRangeFieldsCarryOver) {
    struct Case {
        HumanReadableDateTimeData in;
        const char* expected;
    } cases[] = {
        {fields(2024, 4, 31), "2024-05-01 00:00:00"},
        {fields(2023, 13, 1), "2024-01-01 00:00:00"},
        {fields(2023, 2, 30), "2023-03-02 00:00:00"},
        {fields(2024, 6, 21, 23, 59, 60), "2024-06-22 00:00:00"},
        {fields(2024, 1, 1, 24), "2024-01-02 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text(toHumanReadableDateTimeUtc(fromHumanReadableDateTime(c.in, TimeZone_UTC))), c.expected);
    }
}

TEST(DateTime, MachineTimeZoneTakesNoPart) {
    TimePointData instant;
    std::string shown;
    std::string formatted;
    {
        test::ScopedEnv zone("TZ", "EST5EDT,M3.2.0,M11.1.0");
        tzset();
        instant = fromHumanReadableDateTime(fields(2024, 6, 21, 14, 30, 15), TimeZone_UTC);
        shown = text(toHumanReadableDateTimeUtc(instant));
        formatted = formatTimePoint(instant, "%H:%M");
    }
    tzset();  // back to the restored zone
    EXPECT_EQ(instant.nanosecondsutc(), kSummerSeconds * kSecond);
    EXPECT_EQ(shown, "2024-06-21 14:30:15");
    EXPECT_EQ(formatted, "14:30");
}

TEST(DateTime, FormatFailsOnEmptyOrOverlongText) {
    const TimePointData instant = at(0);
    EXPECT_EQ(formatTimePoint(instant, "%Y-%m-%d"), "1970-01-01");
    EXPECT_EQ(formatTimePoint(instant, ""), "strftime failed");
    EXPECT_EQ(formatTimePoint(instant, std::string(69, 'x')), std::string(69, 'x')) << "69 characters still fit";
    EXPECT_EQ(formatTimePoint(instant, std::string(70, 'x')), "strftime failed");
    EXPECT_EQ(formatTimePoint(instant, "%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y"), "strftime failed") << "72 characters";
}

TEST(DateTime, ShiftsMoveByWholeMilliseconds) {
    const TimePointData base = at(10 * kSecond, TimeZone_Italy);
    struct Case {
        double ms;
        int64_t expectedShift;
    } cases[] = {
        {1.9, 1'000'000},
        {-1.9, -1'000'000},
        {0.999, 0},
        {86'400'000.0, 86'400 * 1'000'000'000ll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        const TimePointData moved = base + Milliseconds(c.ms);
        EXPECT_EQ(static_cast<int64_t>(moved.nanosecondsutc() - base.nanosecondsutc()), c.expectedShift);
        EXPECT_EQ(moved.timezone(), TimeZone_Italy);
        EXPECT_EQ((base - Milliseconds(-c.ms)).nanosecondsutc(), moved.nanosecondsutc());
        TimePointData inPlace = base;
        EXPECT_EQ(&(inPlace += Milliseconds(c.ms)), &inPlace);
        EXPECT_EQ(inPlace.nanosecondsutc(), moved.nanosecondsutc());
        inPlace -= Milliseconds(c.ms);
        EXPECT_EQ(inPlace.nanosecondsutc(), base.nanosecondsutc());
    }
    EXPECT_EQ((at(0) - Milliseconds(1.0)).nanosecondsutc(), std::numeric_limits<uint64_t>::max() - 999'999)
        << "wraps modulo 2^64";
}

TEST(DateTime, DifferencesDropSubMillisecondPartsFirst) {
    EXPECT_EQ((at(1'999'999) - at(1'000'000)).count(), 0.0);
    EXPECT_EQ((at(2'000'000) - at(1'999'999)).count(), 1.0);
    EXPECT_EQ((at(1'000'000) - at(3'500'000)).count(), -2.0);
    EXPECT_EQ((Milliseconds(1.5) + Milliseconds(2.0)).count(), 3.5);
    EXPECT_EQ((Milliseconds(1.5) * 4.0).count(), 6.0);
}

TEST(DateTime, ComparisonsAreUnsignedAndIgnoreZones) {
    const TimePointData late = at(uint64_t{1} << 63, TimeZone_UTC);
    const TimePointData ordinary = at(kSummerSeconds * kSecond, TimeZone_Japan);
    EXPECT_TRUE(ordinary < late);
    EXPECT_TRUE(late > ordinary);
    EXPECT_TRUE(ordinary <= late);
    EXPECT_TRUE(late >= ordinary);
    const TimePointData sameInOtherZone = at(kSummerSeconds * kSecond, TimeZone_Germany);
    EXPECT_FALSE(ordinary < sameInOtherZone);
    EXPECT_TRUE(ordinary <= sameInOtherZone);
    EXPECT_TRUE(ordinary >= sameInOtherZone);
}

TEST(DateTime, DurationConversions) {
    EXPECT_EQ(durationFromDays(1.5f).count(), 129'600'000.0);
    EXPECT_EQ(durationFromHours(2.0f).count(), 7'200'000.0);
    EXPECT_EQ(durationFromMinutes(-1.0f).count(), -60'000.0);
    EXPECT_EQ(durationFromSeconds(0.25f).count(), 250.0);
    EXPECT_EQ(durationToDays(Milliseconds(43'200'000.0)), 0.5);
    EXPECT_EQ(durationToHours(Milliseconds(5'400'000.0)), 1.5);
    EXPECT_EQ(durationToSeconds(Milliseconds(-1500.0)), -1.5);
    EXPECT_EQ(durationToNanoseconds(Milliseconds(2.7)), 2'000'000);
    EXPECT_EQ(durationToNanoseconds(Milliseconds(-2.7)), -2'000'000);
    // Outside the 64-bit range or not a number: defined results, no undefined conversion.
    EXPECT_EQ(durationToNanoseconds(Milliseconds(std::nan(""))), 0);
    EXPECT_EQ(durationToNanoseconds(Milliseconds(1e300)),
              static_cast<int64_t>(static_cast<uint64_t>(INT64_MAX) * 1'000'000u));
    (void)durationToNanoseconds(Milliseconds(-std::numeric_limits<double>::infinity()));
}

TEST(DateTime, TimePointConstruction) {
    EXPECT_EQ(timePointFromSystemTicks(5).nanosecondsutc(), 500u);
    EXPECT_EQ(timePointFromSystemTicks(5).timezone(), TimeZone_UTC);
    TimePointData original = at(42, TimeZone_Spain_Madrid);
    TimePointData copy = copyTimePoint(original);
    original.set_nanosecondsutc(7);
    EXPECT_EQ(copy.nanosecondsutc(), 42u);
    EXPECT_EQ(copy.timezone(), TimeZone_Spain_Madrid);

    const uint64_t before = static_cast<uint64_t>(std::time(nullptr)) * kSecond;
    const TimePointData now = currentTimePoint(TimeZone_France);
    const uint64_t after = (static_cast<uint64_t>(std::time(nullptr)) + 1) * kSecond;
    EXPECT_EQ(now.timezone(), TimeZone_France);
    EXPECT_GE(now.nanosecondsutc(), before);
    EXPECT_LE(now.nanosecondsutc(), after);
    EXPECT_EQ(now.nanosecondsutc() % 100, 0u) << "counted in 100 ns ticks";
}

TEST(DateTime, DayOfWeekMatchesTheCalendar) {
    EXPECT_EQ(dayOfWeek(fields(2000, 3, 5)), 6);
    EXPECT_EQ(dayOfWeek(fields(2013, 3, 3)), 6);
    EXPECT_EQ(dayOfWeek(fields(2024, 1, 1)), 0);
    EXPECT_EQ(dayOfWeek(fields(2024, 2, 29)), 3);
    // Every 13th day from 1970 to beyond 2100 against the C library's weekday.
    for (int64_t day = 0; day < 50'000; day += 13) {
        const std::time_t seconds = static_cast<std::time_t>(day * 86'400);
        std::tm tm{};
        ASSERT_NE(gmtime_r(&seconds, &tm), nullptr);
        SCOPED_TRACE(testing::Message() << tm.tm_year + 1900 << "-" << tm.tm_mon + 1 << "-" << tm.tm_mday);
        EXPECT_EQ(dayOfWeek(fields(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)), (tm.tm_wday + 6) % 7);
    }
}

TEST(DateTime, IsBetweenDaysExcludesBothBounds) {
    const uint64_t firstDay = 1'718'928'000ull * kSecond;  // 2024-06-21 00:00:00 UTC
    const TimePointData first = at(firstDay + 15 * kHour);
    const TimePointData last = at(firstDay + 2 * 24 * kHour + 3 * kHour);  // 2024-06-23 03:00
    struct Case {
        const char* shows;
        uint64_t ns;
        bool expected;
    } cases[] = {
        {"midnight of the first day", firstDay, false},
        {"one second later", firstDay + kSecond, true},
        {"noon of the last day", firstDay + 2 * 24 * kHour + 12 * kHour, true},
        {"23:59:59 of the last day", firstDay + 3 * 24 * kHour - kSecond, false},
        {"the day after", firstDay + 3 * 24 * kHour + kHour, false},
        {"the day before", firstDay - kHour, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(isBetweenDays(at(c.ns), first, last), c.expected);
    }
}

}  // namespace
}  // namespace qv
