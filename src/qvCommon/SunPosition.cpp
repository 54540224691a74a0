#include "qvCommon/SunPosition.h"

#include "qvCommon/CommonUtils.h"

#include "LogicScene.pb.h"

#include <chrono>
#include <cmath>

namespace qv {

namespace {

// The decimal constant the lighting was tuned with, not the full-precision pi.
constexpr double kPi = 3.14159265359;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double kDegToRad = kPi / 180.0;

constexpr double kSunDiameterDeg = 0.53;
constexpr double kHorizonRefractionDeg = 0.5666667;  // 34 arc minutes

// Shared by the sun and the moon: the moon is shifted by half a day and lowered.
glm::vec3 skyPosition(const UtcDateTime& time, const GeoCoordinates& place, bool moon) {
    const double d = dayNumber(time);
    const SunEphemeris sun = computeSunEphemeris(d);
    const double ut = hoursOfDay(time);

    const double gmst0 = sun.meanLongitude * kRadToDeg / 15.0 + 12.0;  // hours
    double lst = gmst0 + ut + place.longitude / 15.0;
    if (moon) {
        lst += 12.0;
        if (lst > 24.0) lst -= 24.0;
    }
    const double hourAngle = normalizeRadians((lst * 15.0 - sun.rightAscension) * kDegToRad);

    const double x = std::cos(hourAngle) * std::cos(sun.declination);
    const double y = std::sin(hourAngle) * std::cos(sun.declination);
    const double z = std::sin(sun.declination);

    const double phi = place.latitude * kDegToRad;
    const double xh = x * std::sin(phi) - z * std::cos(phi);
    const double yh = y;
    const double zh = x * std::cos(phi) + z * std::sin(phi);

    const double azimuth = normalizeRadians(std::atan2(yh, xh) + kPi);
    double altitude = std::asin(zh) * kRadToDeg;
    if (moon) altitude -= 25.0;

    return {0.0f, static_cast<float>(normalizeRadians(kPi - azimuth) * kRadToDeg),
            static_cast<float>(90.0 - altitude)};
}

GeoCoordinates geoCoordinatesFromData(const CoordinateData& place) { return {place.longitude(), place.latitude()}; }


UtcDateTime utcDateTimeFromData(const HumanReadableDateTimeData& time) {
    return {time.year(), time.month(), time.day(), time.hour(), time.minute(), time.second()};
}

}  // namespace

UtcDateTime utcDateTimeFromNanoseconds(uint64_t nanosecondsUtc) {
    using namespace std::chrono;
    const sys_seconds instant{seconds{static_cast<int64_t>(nanosecondsUtc / 1'000'000'000u)}};
    const sys_days date = floor<days>(instant);
    const year_month_day ymd{date};
    const hh_mm_ss clock{instant - date};
    return {static_cast<int32_t>(ymd.year()),          static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
            static_cast<int32_t>(static_cast<unsigned>(ymd.day())), static_cast<int32_t>(clock.hours().count()),
            static_cast<int32_t>(clock.minutes().count()), static_cast<int32_t>(clock.seconds().count())};
}

glm::vec3 computeSunPosition(const UtcDateTime& time, const GeoCoordinates& place) {
    return skyPosition(time, place, false);
}

glm::vec3 computeMoonPosition(const UtcDateTime& time, const GeoCoordinates& place) {
    return skyPosition(time, place, true);
}

glm::vec3 computeSunPosition(uint64_t nanosecondsUtc, const GeoCoordinates& place) {
    return computeSunPosition(utcDateTimeFromNanoseconds(nanosecondsUtc), place);
}

glm::vec3 computeMoonPosition(uint64_t nanosecondsUtc, const GeoCoordinates& place) {
    return computeMoonPosition(utcDateTimeFromNanoseconds(nanosecondsUtc), place);
}

Vector3Data computeSunPosition(const TimePointData& time, const CoordinateData& place) {
    return vector3DataFromFloat3(computeSunPosition(time.nanosecondsutc(), geoCoordinatesFromData(place)));
}

Vector3Data computeMoonPosition(const TimePointData& time, const CoordinateData& place) {
    return vector3DataFromFloat3(computeMoonPosition(time.nanosecondsutc(), geoCoordinatesFromData(place)));
}

SunEphemeris computeSunEphemeris(double d) {
    const double w = 282.9404 + 4.70935e-5 * d;      // argument of perihelion, degrees
    const double m = 356.0470 + 0.9856002585 * d;    // mean anomaly, degrees
    const double e = 0.016709 - 1.151e-9 * d;        // eccentricity
    const double obliquity = 23.4393 - 3.563e-7 * d;  // degrees

    SunEphemeris result;
    result.meanLongitude = normalizeRadians((w + m) * kDegToRad);
    const double mr = normalizeRadians(m * kDegToRad);
    const double eccentricAnomaly =
        normalizeRadians((m + e * kRadToDeg * std::sin(mr) * (1.0 + e * std::cos(mr))) * kDegToRad);

    const double xv = std::cos(eccentricAnomaly) - e;
    const double yv = std::sqrt(1.0 - e * e) * std::sin(eccentricAnomaly);
    const double trueAnomaly = std::atan2(yv, xv);
    const double distance = std::sqrt(xv * xv + yv * yv);

    double lambda = trueAnomaly * kRadToDeg + w;  // ecliptic longitude, degrees
    if (lambda > 360.0) lambda -= 360.0;

    const double xs = distance * std::cos(lambda * kDegToRad);
    const double ys = distance * std::sin(lambda * kDegToRad);
    const double xe = xs;
    const double ye = ys * std::cos(obliquity * kDegToRad);
    const double ze = ys * std::sin(obliquity * kDegToRad);

    result.rightAscension = std::atan2(ye, xe) * kRadToDeg;
    result.declination = std::atan2(ze, std::sqrt(xe * xe + ye * ye));
    result.trueLongitude = normalizeRadians(result.meanLongitude +
                                            (1.915 * std::sin(mr) + 0.020 * std::sin(2.0 * mr)) * kDegToRad);
    return result;
}

double dayNumber(int32_t year, int32_t month, int32_t day, float hoursOfDay) {
    // Integer divisions on purpose: they count the leap days and month lengths.
    const int32_t days = 367 * year - (7 * (year + (month + 9) / 12)) / 4 + (275 * month) / 9 + day - 730530;
    return static_cast<double>(days) + static_cast<double>(hoursOfDay) / 24.0;
}

double dayNumber(const UtcDateTime& time) { return dayNumber(time.year, time.month, time.day, hoursOfDay(time)); }

double dayNumber(const HumanReadableDateTimeData& date, float hoursOfDay) {
    return dayNumber(date.year(), date.month(), date.day(), hoursOfDay);
}

float hoursOfDay(const UtcDateTime& time) {
    return static_cast<float>(time.hour) + static_cast<float>(time.minute) / 60.0f +
           static_cast<float>(time.second) / 3600.0f;
}

float hoursOfDay(const HumanReadableDateTimeData& time) { return hoursOfDay(utcDateTimeFromData(time)); }

double normalizeRadians(double angle) {
    double reduced = angle - std::trunc(angle / kTwoPi) * kTwoPi;
    if (reduced < 0.0) reduced += kTwoPi;
    return reduced;
}

double daylightHalfArc(double latitudeDegrees, double declinationRadians) {
    const double side = latitudeDegrees < 0.0 ? -1.0 : 1.0;
    const double limb = side * (kSunDiameterDeg / 2.0 + kHorizonRefractionDeg) * kDegToRad;
    double p = std::tan(latitudeDegrees * kDegToRad) * std::tan(declinationRadians + limb);
    if (p > 0.99999) p = 1.0;  // the sun does not set
    if (p < -1.0) p = -1.0;     // nor rise: no daylight rather than NaN
    return kPi / 2.0 + std::asin(p);
}

}  // namespace qv
