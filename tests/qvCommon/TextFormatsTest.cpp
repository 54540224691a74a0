#include "qvCommon/StringUtils.h"

#include <gtest/gtest.h>

#include <regex>

namespace qv {
namespace {

TEST(FormatByteSize, UnitsUpToPiB) {
    const uint64_t kKiB = 1024;
    struct Case {
        uint64_t bytes;
        std::string text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.00 KiB"},
        {1536, "1.50 KiB"},
        {kKiB * kKiB - 1, "1024.00 KiB"},  // rounds up in the text but stays KiB
        {kKiB * kKiB * 5 / 2, "2.50 MiB"},
        {kKiB * kKiB * kKiB * kKiB * kKiB, "1.00 PiB"},
        {kKiB * kKiB * kKiB * kKiB * kKiB * kKiB, "1024.00 PiB"},  // no unit above PiB
        {UINT64_MAX, "16384.00 PiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(formatByteSize(c.bytes), c.text);
    }
}

TEST(FormatDuration, PicksTheUnitByMagnitude) {
    struct Case {
        double seconds;
        std::string text;
    } cases[] = {
        {0.0, "0.00 ns"},
        {2.5e-9, "2.50 ns"},
        {0.0000015, "1.50 us"},
        {0.5, "500.00 ms"},
        {1.0, "1.000 s"},
        {59.9996, "60.000 s"},  // rounded by the formatter, still the seconds form
        {60.0, "1m 0.0s"},
        {90.0, "1m 30.0s"},
        {3599.0, "59m 59.0s"},
        {3600.0, "1h 0m 0s"},
        {3725.4, "1h 2m 5s"},
        {-0.002, "-2.00 ms"},
        {-90.0, "-1m 30.0s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(formatDuration(c.seconds), c.text);
    }
}

TEST(TimeStamps, UtcForms) {
    const std::time_t t = 1714566896;  // 2024-05-01 12:34:56 UTC
    EXPECT_EQ(formatCompactTimestamp(t), "20240501123456");
    EXPECT_EQ(formatUtcTime(t, "%FT%TZ"), "2024-05-01T12:34:56Z");
    EXPECT_EQ(formatUtcTime(0, "%Y%m%d_%H%M%S"), "19700101_000000");
    const std::string longFormat = std::string(1000, '-') + "%Y";
    EXPECT_EQ(formatUtcTime(t, longFormat.c_str()), std::string(1000, '-') + "2024");
    EXPECT_TRUE(std::regex_match(currentTimestamp(), std::regex(R"(\d{8}_\d{6})")));
    EXPECT_TRUE(std::regex_match(currentIsoTimestamp(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
}

TEST(RaceTimes, TruncateAndPlaceholders) {
    struct Case {
        double ms;
        std::string lap, lapOrEmpty, secondsTenths, secondsTenthsOrEmpty, tenths, minutesSeconds;
    } cases[] = {
        {0, "--:--.---", "", "--.-", "", "0.0", ""},
        {-5000, "--:--.---", "", "--.-", "", "0.0", ""},
        {0.4, "00:00.000", "00:00.000", "00.0", "00.0", "0.0", "0:00"},  // positive but under 1 ms
        {5678, "00:05.678", "00:05.678", "05.6", "05.6", "5.6", "0:05"},
        {61234.9, "01:01.234", "01:01.234", "61.2", "61.2", "61.2", "1:01"},  // fraction cut, not rounded
        {59999.99, "00:59.999", "00:59.999", "59.9", "59.9", "59.9", "0:59"},
        {123456, "02:03.456", "02:03.456", "123.4", "123.4", "123.4", "2:03"},
        {125000, "02:05.000", "02:05.000", "125.0", "125.0", "125.0", "2:05"},
        {6000000, "100:00.000", "100:00.000", "6000.0", "6000.0", "6000.0", "100:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(formatLapTime(c.ms), c.lap);
        EXPECT_EQ(formatLapTimeOrEmpty(c.ms), c.lapOrEmpty);
        EXPECT_EQ(formatSecondsTenths(c.ms), c.secondsTenths);
        EXPECT_EQ(formatSecondsTenthsOrEmpty(c.ms), c.secondsTenthsOrEmpty);
        EXPECT_EQ(formatTenths(c.ms), c.tenths);
        EXPECT_EQ(formatMinutesSeconds(c.ms), c.minutesSeconds);
    }
}

TEST(RaceTimes, GapSignAndDecimals) {
    struct Case {
        double ms;
        int decimals;
        std::string text;
    } cases[] = {
        {1234, 3, "+1.234s"},
        {-1500, 1, "-1.5s"},
        {0, 2, "+0.00s"},
        {-0.0, 2, "+0.00s"},  // negative zero is not below zero
        {1250, 1, "+1.2s"},   // the C formatter rounds half to even on the binary value
        {1999, 0, "+2s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatGap(c.ms, c.decimals), c.text);
    }
}

}  // namespace
}  // namespace qv
