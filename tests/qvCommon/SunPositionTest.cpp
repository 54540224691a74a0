#include "qvCommon/SunPosition.h"

#include "LogicScene.pb.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

constexpr double kTwoPi = 2.0 * 3.14159265359;

// Smallest distance between two angles in degrees.
double angleGap(double a, double b) {
    const double gap = std::fmod(std::fabs(a - b), 360.0);
    return std::min(gap, 360.0 - gap);
}

TEST(SunPosition, DayNumberCountsFromTheEndOf1999) {
    struct Case {
        UtcDateTime time;
        double expected;
    };
    const Case cases[] = {
        {{1999, 12, 31, 0, 0, 0}, 0.0},
        {{2000, 1, 1, 12, 0, 0}, 1.5},
        {{2000, 2, 29, 0, 0, 0}, 60.0},   // leap day: (m + 9) / 12 is still 0 in February
        {{2000, 3, 1, 0, 0, 0}, 61.0},    // and 1 from March on
        {{2001, 1, 1, 6, 0, 0}, 367.25},
        {{1999, 12, 1, 0, 0, 0}, -30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time.year << "-" << c.time.month << "-" << c.time.day);
        EXPECT_DOUBLE_EQ(dayNumber(c.time), c.expected);
    }
    EXPECT_FLOAT_EQ(hoursOfDay({2000, 1, 1, 13, 30, 36}), 13.51f);
}

TEST(SunPosition, NanosecondsBecomeUtcCalendarFields) {
    // 2024-02-29 23:59:59.9 UTC
    const UtcDateTime time = utcDateTimeFromNanoseconds(1'709'251'199'900'000'000u);
    EXPECT_EQ(time.year, 2024);
    EXPECT_EQ(time.month, 2);
    EXPECT_EQ(time.day, 29);
    EXPECT_EQ(time.hour, 23);
    EXPECT_EQ(time.minute, 59);
    EXPECT_EQ(time.second, 59);
}

TEST(SunPosition, AngleHelpers) {
    EXPECT_DOUBLE_EQ(normalizeRadians(-0.5), kTwoPi - 0.5);
    EXPECT_DOUBLE_EQ(normalizeRadians(7.0), 7.0 - kTwoPi);
    EXPECT_DOUBLE_EQ(normalizeRadians(0.0), 0.0);

    EXPECT_EQ(daylightHalfArc(0.0, 0.3), 3.14159265359 / 2.0);
    EXPECT_NEAR(daylightHalfArc(80.0, 0.4), 3.14159265359, 1e-9) << "midnight sun";
    EXPECT_NEAR(daylightHalfArc(-80.0, 0.4), 0.0, 1e-9) << "polar night has no daylight";
    EXPECT_GT(daylightHalfArc(50.0, 0.4), 3.14159265359 / 2.0) << "summer days are longer than nights";
}

TEST(SunPosition, EphemerisNearAnEquinoxAndASolstice) {
    // 2024-03-20 03:06 UTC is the March equinox: declination and right ascension near 0.
    const SunEphemeris equinox = computeSunEphemeris(dayNumber({2024, 3, 20, 3, 6, 0}));
    EXPECT_NEAR(equinox.declination, 0.0, 0.002);
    EXPECT_NEAR(equinox.rightAscension, 0.0, 0.1);
    // 2024-06-20 20:51 UTC, the June solstice: declination is the obliquity, 23.44 degrees.
    const SunEphemeris solstice = computeSunEphemeris(dayNumber({2024, 6, 20, 20, 51, 0}));
    EXPECT_NEAR(solstice.declination * 180.0 / 3.14159265359, 23.44, 0.01);
    EXPECT_NEAR(solstice.rightAscension, 90.0, 0.1);
}

TEST(SunPosition, SunAtKnownPlacesAndTimes) {
    // Equator at Greenwich's meridian, equinox noon: almost straight overhead.
    const glm::vec3 noon = computeSunPosition({2024, 3, 20, 12, 0, 0}, {0.0, 0.0});
    EXPECT_EQ(noon.x, 0.0f);
    EXPECT_LT(noon.z, 3.0f);

    // Greenwich on the June solstice at noon: altitude 90 - 51.48 + 23.44, sun due south.
    const glm::vec3 greenwich = computeSunPosition({2024, 6, 20, 12, 0, 0}, {0.0, 51.48});
    EXPECT_NEAR(greenwich.z, 90.0 - 61.96, 0.5);
    EXPECT_LT(angleGap(greenwich.y, 0.0), 2.0) << "pi - azimuth of a southern sun is 0";

    // Greenwich at equinox sunrise: on the horizon in the east.
    const glm::vec3 sunrise = computeSunPosition({2024, 3, 20, 6, 7, 0}, {0.0, 51.48});
    EXPECT_NEAR(sunrise.z, 90.0, 1.0);
    EXPECT_LT(angleGap(sunrise.y, 180.0 - 90.0), 2.0);

    // Same instant as nanoseconds: 2024-06-20 12:00:00 UTC.
    const glm::vec3 fromNs = computeSunPosition(1'718'884'800'000'000'000u, {0.0, 51.48});
    EXPECT_EQ(fromNs, greenwich);
}

TEST(SunPosition, MoonIsTheSunHalfADayLaterLoweredBy25Degrees) {
    // At latitude 0 the shifted hour angle mirrors the altitude, so the two zenith angles
    // always add up to 180 + 25.
    const UtcDateTime times[] = {{2024, 3, 20, 12, 0, 0}, {2023, 11, 5, 7, 45, 0}, {2031, 7, 1, 23, 59, 59}};
    for (const UtcDateTime& time : times) {
        for (double longitude : {-120.0, 0.0, 33.3, 179.0}) {
            SCOPED_TRACE(testing::Message() << time.year << " longitude " << longitude);
            const glm::vec3 sun = computeSunPosition(time, {longitude, 0.0});
            const glm::vec3 moon = computeMoonPosition(time, {longitude, 0.0});
            EXPECT_NEAR(sun.z + moon.z, 205.0f, 1e-3f);
            EXPECT_EQ(moon.x, 0.0f);
        }
    }
}

TEST(SunPosition, SchemaFormsGiveThePlainResults) {
    TimePointData time;
    time.set_nanosecondsutc(1'718'884'800'000'000'000u);  // 2024-06-20 12:00:00 UTC
    time.set_timezone(TimeZone_Japan);                     // ignored: the instant is UTC
    CoordinateData place;
    place.set_longitude(-30.0);  // far from the latitude, so a swap shows
    place.set_latitude(51.48);

    const glm::vec3 sun = computeSunPosition(UtcDateTime{2024, 6, 20, 12, 0, 0}, {-30.0, 51.48});
    const glm::vec3 moon = computeMoonPosition(UtcDateTime{2024, 6, 20, 12, 0, 0}, {-30.0, 51.48});
    for (const auto& [data, expected] : {std::pair{computeSunPosition(time, place), sun},
                                         std::pair{computeMoonPosition(time, place), moon}}) {
        EXPECT_EQ(data.x(), expected.x);
        EXPECT_EQ(data.y(), expected.y);
        EXPECT_EQ(data.z(), expected.z);
    }

    HumanReadableDateTimeData date;
    date.set_year(2000);
    date.set_month(1);
    date.set_day(1);
    date.set_hour(13);
    date.set_minute(30);
    date.set_second(36);
    EXPECT_FLOAT_EQ(hoursOfDay(date), 13.51f);
    EXPECT_DOUBLE_EQ(dayNumber(date, 12.0f), 1.5);
}

}  // namespace
}  // namespace qv
