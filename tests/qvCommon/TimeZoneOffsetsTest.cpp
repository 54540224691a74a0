#include "qvCommon/TimeZoneOffsets.h"

#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr double kHourMs = 3'600'000.0;
constexpr int32_t kBerlin = 3;
constexpr int32_t kTokyo = 9;

TEST(TimeZoneOffsets, WalksThePeriodsOfTheFirstMatchingRegion) {
    const std::vector<TimeZoneRegion> regions{
        {kTokyo, 9, {}},
        {kBerlin, 1, {{1000, 2000, 1}, {5000, 6000, 1}}},
        {kBerlin, 5, {}},  // a second entry of the same zone never counts
    };
    struct Case {
        int32_t zone;
        uint64_t instant;
        double expectedHours;
    };
    const Case cases[] = {
        {kTokyo, 1500, 9},    // no periods: always standard
        {42, 1500, 0},        // no region at all
        {kBerlin, 500, 1},    // before the first period
        {kBerlin, 1000, 1},   // exactly at a start: outside
        {kBerlin, 1001, 2},   // inside
        {kBerlin, 2000, 1},   // exactly at an end: outside
        {kBerlin, 3000, 1},   // between the two years' periods
        {kBerlin, 5500, 2},   // second period
        {kBerlin, 7000, 1},   // after all periods
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone << " at " << c.instant);
        EXPECT_EQ(timezoneOffsetMs(regions, c.zone, c.instant), c.expectedHours * kHourMs);
    }
    EXPECT_EQ(timezoneOffsetMs({}, kBerlin, 1500), 0.0) << "an empty table";
}

TEST(TimeZoneOffsets, PeriodWithoutEndNeitherAppliesNorStopsTheWalk) {
    const std::vector<TimeZoneRegion> regions{{kBerlin, -3, {{100, 0, 1}, {1000, 2000, 2}}}};
    EXPECT_EQ(timezoneOffsetMs(regions, kBerlin, 500), -3 * kHourMs);
    EXPECT_EQ(timezoneOffsetMs(regions, kBerlin, 1500), -1 * kHourMs);
}

TEST(TimeZoneOffsets, ExtremeHoursDoNotOverflow) {
    const std::vector<TimeZoneRegion> regions{{kBerlin, INT32_MAX, {{0, 10, INT32_MAX}}}};
    EXPECT_EQ(timezoneOffsetMs(regions, kBerlin, 5), 2.0 * INT32_MAX * kHourMs);
}

// The process-wide table is shared by every test here: each one loads its own file first.
class TimeZoneTableTest : public ::testing::Test {
protected:
    TimeZoneTableTest() { resources.addLooseFileRoot(root.path()); }

    static TimezoneRegion* addRegion(TimezoneRegionCollection& file, TimeZone zone, int32_t utcOffset) {
        TimezoneRegion* region = file.add_regions();
        region->set_region(zone);
        region->set_utcoffset(utcOffset);
        return region;
    }
    // A start or end of 0 is left unset.
    static void addTransition(TimezoneRegion* region, uint64_t start, uint64_t end, int32_t dstOffset) {
        DaylightSavingTimeTransition* transition = region->add_dsttransitions();
        transition->set_year(2024);
        if (start != 0) transition->mutable_start()->set_nanosecondsutc(start);
        if (end != 0) transition->mutable_end()->set_nanosecondsutc(end);
        transition->set_dstoffset(dstOffset);
    }
    void writeTable(const TimezoneRegionCollection& file) {
        test::writeFile(root / timeZonesFilePath, file.SerializeAsString());
    }

    test::TempFolder root;
    ResourceManager resources{{}};
};

TEST_F(TimeZoneTableTest, LoadedFileAnswersOffsets) {
    TimezoneRegionCollection file;
    TimezoneRegion* germany = addRegion(file, TimeZone_Germany, 1);
    addTransition(germany, 1000, 2000, 1);
    addTransition(germany, 5000, 6000, 1);
    addRegion(file, TimeZone_UnitedKingdom, 0);
    addRegion(file, TimeZone_UnitedKingdom, 7);  // a zone listed twice: the first counts
    TimezoneRegion* japan = addRegion(file, TimeZone_Japan, 9);
    addTransition(japan, 100, 0, 5);   // no end: never applies, never stops the walk
    addTransition(japan, 0, 400, 1);   // no start: from the epoch on
    writeTable(file);
    loadTimeZones(resources);
    ASSERT_EQ(timezoneRegionCollection().regions_size(), 4);

    struct Case {
        TimeZone zone;
        uint64_t instant;
        double expectedHours;
    } cases[] = {
        {TimeZone_Germany, 1000, 1}, {TimeZone_Germany, 1500, 2}, {TimeZone_Germany, 2000, 1},
        {TimeZone_Germany, 3000, 1}, {TimeZone_Germany, 5500, 2}, {TimeZone_UnitedKingdom, 1500, 0},
        {TimeZone_Japan, 200, 10},   {TimeZone_Japan, 500, 9},    {TimeZone_Italy, 1500, 0},  // not in the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << TimeZone_Name(c.zone) << " at " << c.instant);
        EXPECT_EQ(timezoneOffsetAt(c.zone, c.instant), c.expectedHours * kHourMs);
    }
}

TEST_F(TimeZoneTableTest, SecondLoadReplacesTheTable) {
    TimezoneRegionCollection first;
    addRegion(first, TimeZone_Germany, 1);
    addRegion(first, TimeZone_Italy, 1);
    writeTable(first);
    loadTimeZones(resources);
    EXPECT_EQ(timezoneOffsetAt(TimeZone_Germany, 10), kHourMs);

    TimezoneRegionCollection second;
    addRegion(second, TimeZone_Italy, 2);
    writeTable(second);
    loadTimeZones(resources);
    EXPECT_EQ(timezoneOffsetAt(TimeZone_Germany, 10), 0.0) << "gone with the new file";
    EXPECT_EQ(timezoneOffsetAt(TimeZone_Italy, 10), 2 * kHourMs);
}

TEST_F(TimeZoneTableTest, MissingOrCorruptFileLogsAndKeepsTheTable) {
    TimezoneRegionCollection file;
    addRegion(file, TimeZone_Hungary, 1);
    writeTable(file);
    loadTimeZones(resources);

    struct Case {
        const char* shows;
        bool present;
        const char* bytes;
    } cases[] = {
        {"missing file", false, ""},
        {"truncated field", true, "\x0a\x05" "ab"},  // five bytes announced, two given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        std::filesystem::remove(root / timeZonesFilePath);
        if (c.present) test::writeFile(root / timeZonesFilePath, c.bytes);

        test::CapturedLog log;
        EXPECT_THROW(loadTimeZones(resources), ResourceException);
        const auto lines = log.messagesOf("dataUtils");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].first, spdlog::level::err);
        EXPECT_NE(lines[0].second.find("content/data/timezones.timezoneregioncollection"), std::string::npos)
            << lines[0].second;
        EXPECT_EQ(timezoneOffsetAt(TimeZone_Hungary, 10), kHourMs);
    }
}

}  // namespace
}  // namespace qv
