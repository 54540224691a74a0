#pragma once
// Direction of the sun, and a simplified moon, for a time and a place on Earth.
//
// Low-precision solar ephemeris: orbital elements drifting linearly with the day number d
// (day 0.0 is 1999-12-31 0:00 UTC), Kepler's equation to first order, then ecliptic ->
// equatorial -> horizontal coordinates through the local sidereal time. The moon is the
// same computation twelve hours later, lowered by 25 degrees; it is no lunar ephemeris.

#include "DateTime.pb.h"
#include "Math.pb.h"

#include <glm/vec3.hpp>

#include <cstdint>

class CoordinateData;  // LogicScene.pb.h

namespace qv {

// UTC calendar fields; month 1-12.
struct UtcDateTime {
    int32_t year = 1970;
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

struct GeoCoordinates {
    double longitude = 0.0;  // degrees, east positive
    double latitude = 0.0;   // degrees, north positive
};

struct SunEphemeris {
    double meanLongitude = 0.0;   // L, radians in [0, 2 pi)
    double rightAscension = 0.0;  // RA, degrees in (-180, 180]
    double declination = 0.0;     // delta, radians
    double trueLongitude = 0.0;   // approximate, radians in [0, 2 pi); not used by the positions
};

// The calendar fields of the whole seconds of nanoseconds since the Unix epoch.
UtcDateTime utcDateTimeFromNanoseconds(uint64_t nanosecondsUtc);

// Results: x = 0; y = the azimuth term, pi - azimuth from north through east, in degrees
// [0, 360); z = the angle from the zenith in degrees (90 - altitude). No refraction.
glm::vec3 computeSunPosition(const UtcDateTime& time, const GeoCoordinates& place);
glm::vec3 computeMoonPosition(const UtcDateTime& time, const GeoCoordinates& place);
glm::vec3 computeSunPosition(uint64_t nanosecondsUtc, const GeoCoordinates& place);
glm::vec3 computeMoonPosition(uint64_t nanosecondsUtc, const GeoCoordinates& place);
// The schema forms the weather services fill their sun and moon positions with; the time
// point's zone is ignored, its instant is UTC.
Vector3Data computeSunPosition(const TimePointData& time, const CoordinateData& place);
Vector3Data computeMoonPosition(const TimePointData& time, const CoordinateData& place);

SunEphemeris computeSunEphemeris(double dayNumber);

// Days since 1999-12-31 0:00 UTC, with the hour as a fraction of the day.
double dayNumber(const UtcDateTime& time);
double dayNumber(int32_t year, int32_t month, int32_t day, float hoursOfDay);
double dayNumber(const HumanReadableDateTimeData& date, float hoursOfDay);

// hour + minute / 60 + second / 3600, in single precision.
float hoursOfDay(const UtcDateTime& time);
float hoursOfDay(const HumanReadableDateTimeData& time);

// The angle reduced to [0, 2 pi).
double normalizeRadians(double angle);

// Hour angle from noon to sunset for the sun's upper limb with horizon refraction, at most
// pi (where the sun does not set).
double daylightHalfArc(double latitudeDegrees, double declinationRadians);

}  // namespace qv
