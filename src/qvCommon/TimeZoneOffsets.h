#pragma once
// Offsets of time zones from UTC, with daylight-saving periods, in whole hours: the plain
// walk over regions, and the process-wide table loaded from the time-zone content file.

#include "DateTime.pb.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qv {

class ResourceManager;

struct DaylightSavingPeriod {
    uint64_t startNs = 0;  // first instant, ns since the Unix epoch, UTC; 0 when missing
    uint64_t endNs = 0;    // last instant; 0 when missing
    int32_t dstOffsetHours = 0;  // added to the standard offset inside the period
};

struct TimeZoneRegion {
    int32_t zone = 0;  // the time-zone value the region describes
    int32_t utcOffsetHours = 0;
    std::vector<DaylightSavingPeriod> periods;  // chronological: the walk stops at the first later one
};

// The offset of the zone at the instant in milliseconds, from the first region of that zone;
// 0 when no region describes it. An instant exactly on a period's start or end is outside it.
double timezoneOffsetMs(const std::vector<TimeZoneRegion>& regions, int32_t zone, uint64_t instantNs);

// A missing start or end of a transition becomes 0; the transition's year is not kept.
TimeZoneRegion timeZoneRegionFromData(const TimezoneRegion& region);

// Relative content path: found in a mounted package or a loose folder.
inline const std::filesystem::path timeZonesFilePath{"content/data/timezones.timezoneregioncollection"};

// The process-wide table, empty until the first load. It has no lock: it is filled on the
// thread that builds the game core before anyone asks for an offset, and only read after.
const TimezoneRegionCollection& timezoneRegionCollection();

// Replaces the table with the content of timeZonesFilePath. Blocks on the load, so never call
// it on a loading worker. A missing or unparsable file (outside input) logs an error naming
// the file on "dataUtils", leaves the table as it was and rethrows the ResourceException.
void loadTimeZones(ResourceManager& resources);

// The zone's offset from UTC at the instant (ns since the epoch, UTC) in milliseconds, from
// the table; 0 for a zone the table does not describe.
double timezoneOffsetAt(TimeZone zone, uint64_t instantNs);

}  // namespace qv
