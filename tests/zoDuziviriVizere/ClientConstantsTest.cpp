// The client's constant sets and lookups.
#include "zoDuziviriVizere/GameWindow.h"
#include "zoDuziviriVizere/InputConfigurationCommunication.h"
#include "zoDuziviriVizere/PlatformClient.h"
#include "zoDuziviriVizere/TrackRenderer.h"
#include "zoDuziviriVizere/TrafficVehicleRenderer.h"
#include "zoDuziviriVizere/ZefUi.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>

DECLARE_bool(stereo);

namespace qv {
namespace {

TEST(ClientConstants, HiddenInputGroups) {
    struct Case {
        const char* group;
        bool hidden;
    };
    const Case cases[] = {
        {"Dev", true},     {"AIDev", true},   {"Editor", true},  {"Terrain", true}, {"Reload", true},
        {"Weather", true}, {"CarDev", true},  {"DPad", true},
        {"Driving", false},  // an ordinary group is listed
        {"dev", false},      // names are compared exactly
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(isHiddenInputGroup(c.group), c.hidden);
    }
    EXPECT_EQ(hiddenInputGroups.size(), 8u);
}

TEST(ClientConstants, UiCollectsExactlyTheFourDirections) {
    EXPECT_EQ(uiDirectionActions, (std::set<int32_t>{510, 511, 512, 513}));
}

TEST(ClientConstants, TrafficCarSectionsWalkBodyThenWheels) {
    std::vector<std::string> walked;
    int32_t expectedSection = 0;
    for (const auto& [section, nodes] : trafficVehicleNodeNameTable) {
        EXPECT_EQ(section, expectedSection++);
        for (NameId node : nodes) walked.push_back(node.toString());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"Body", "LF", "RF", "LR", "RR"}));
}

TEST(ClientConstants, VideoSettingsRecordName) {
    EXPECT_EQ(videoSettingsRecordNameFor(false, false), "video");
    EXPECT_EQ(videoSettingsRecordNameFor(true, false), "vr");
    EXPECT_EQ(videoSettingsRecordNameFor(false, true), "vr");
    EXPECT_EQ(videoSettingsRecordNameFor(true, true), "vr");
}

TEST(ClientConstants, VideoSettingsNameIsChosenOnceFromTheFlags) {
    FLAGS_stereo = true;
    const std::string& first = getVideoSettingsName();
    EXPECT_EQ(first, "vr");
    FLAGS_stereo = false;
    EXPECT_EQ(&getVideoSettingsName(), &first) << "kept for the life of the process";
    EXPECT_EQ(getVideoSettingsName(), "vr");
}

TEST(ClientConstants, SemaphoreBrightnessByLevel) {
    struct Case {
        int32_t level;
        float alpha;
        const char* what;
    };
    const Case cases[] = {
        {0, 0.0f, "level 0 is dark"},       {3, 0.6f, "a middle level"},
        {5, 1.0f, "level 5 is full"},       {6, 1.0f, "above the table counts as full"},
        {-1, 0.0f, "below the table counts as dark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(semaphoreLedAlpha(c.level), c.alpha);
    }
}

TEST(ClientConstants, ClientAndUiAgreeOnThePaintShopMode) {
    EXPECT_EQ(kPaintShopStartupMode, kUiPaintShopStartupMode);
    EXPECT_EQ(kPaintShopStartupMode, "paintshop");
}

}  // namespace
}  // namespace qv
