#include "qvCommon/TimeZoneOffsets.h"

#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Log.h"

#include <exception>
#include <memory>

namespace qv {

namespace {

TimezoneRegionCollection& timeZoneTable() {
    static TimezoneRegionCollection table;
    return table;
}

}  // namespace

double timezoneOffsetMs(const std::vector<TimeZoneRegion>& regions, int32_t zone, uint64_t instantNs) {
    for (const TimeZoneRegion& region : regions) {
        if (region.zone != zone) continue;
        // 64-bit sum: the hours come from a content file and must not overflow.
        int64_t hours = region.utcOffsetHours;
        for (const DaylightSavingPeriod& period : region.periods) {
            if (instantNs > period.startNs && instantNs < period.endNs) {
                hours += period.dstOffsetHours;
                break;
            }
            if (instantNs <= period.startNs && instantNs < period.endNs) break;  // before this period
        }
        return static_cast<double>(hours) * 3'600'000.0;
    }
    return 0.0;
}

TimeZoneRegion timeZoneRegionFromData(const TimezoneRegion& region) {
    TimeZoneRegion result{region.region(), region.utcoffset(), {}};
    result.periods.reserve(static_cast<size_t>(region.dsttransitions_size()));
    for (const DaylightSavingTimeTransition& transition : region.dsttransitions()) {
        // An unset time point reads as the default instance, whose instant is 0.
        result.periods.push_back(
            {transition.start().nanosecondsutc(), transition.end().nanosecondsutc(), transition.dstoffset()});
    }
    return result;
}

const TimezoneRegionCollection& timezoneRegionCollection() { return timeZoneTable(); }

void loadTimeZones(ResourceManager& resources) {
    std::shared_ptr<TimezoneRegionCollection> loaded;
    try {
        loaded = resources.loadMessage<TimezoneRegionCollection>(timeZonesFilePath);
    } catch (const std::exception& error) {
        getCategoryLogger(LogCategory::dataUtils)
            ->error("Couldn't load the time zones from {}: {}; keeping the {} regions known so far",
                    timeZonesFilePath.generic_string(), error.what(), timeZoneTable().regions_size());
        throw;
    }
    timeZoneTable().CopyFrom(*loaded);  // a copy: the loaded message may be shared
}

double timezoneOffsetAt(TimeZone zone, uint64_t instantNs) {
    // Only the first region of the zone counts, so only that one is converted.
    for (const TimezoneRegion& region : timeZoneTable().regions()) {
        if (region.region() == zone) return timezoneOffsetMs({timeZoneRegionFromData(region)}, zone, instantNs);
    }
    return 0.0;
}

}  // namespace qv
