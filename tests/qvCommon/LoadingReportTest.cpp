#include "qvCommon/LoadingProfiler.h"

#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "LoadingProfilerFixture.h"
#include "qvCommon/FileHelpers.h"
#include "qvCommonMinimal/ThreadName.h"

#include <gmock/gmock.h>

#include <regex>
#include <sstream>

namespace qv {
namespace {

using test::CapturedLog;
using test::LoadingProfilerTest;
using ::testing::HasSubstr;
using ::testing::Not;

LoadingScope makeScope(const char* name, const char* detail, const char* thread, double startMs, double endMs,
                       int32_t parent = -1, int32_t depth = 0) {
    LoadingScope scope;
    scope.name = name;
    scope.detail = detail;
    scope.threadName = thread;
    scope.startMs = startMs;
    scope.endMs = endMs;
    scope.parent = parent;
    scope.depth = depth;
    return scope;
}

// Rows of the report that contain the text.
std::vector<std::string> linesWith(const std::string& report, const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(report);
    for (std::string line; std::getline(stream, line);) {
        if (line.find(text) != std::string::npos) lines.push_back(line);
    }
    return lines;
}

TEST(LoadingReportTest, FinishedCaptureWithEverySection) {
    LoadingCapture capture;
    capture.name = "track_a";
    capture.startMs = 1000.0;
    capture.endMs = 1500.0;
    capture.scopes = {
        makeScope("World initialize", "", "Main", 1000.0, 1300.0),
        makeScope("Create track", "12 actors", "Main", 1010.0, 1110.0, 0, 1),
        makeScope("Collision world", "", "Main", 1020.0, 1050.0, 1, 2),
        makeScope("Car 3 total", "gt3", "Physics", 1050.0, -1.0),
        makeScope("Car 3 graphics load", "", "Main", 1100.0, 1200.0),
        makeScope("Server connection", "", "", 1000.0, 1020.0),
    };
    capture.timings["PSO compile"] = {2, 30.0, 20.0};
    capture.counters = {{"a.bin", 2}, {"b.bin", 1}};

    EXPECT_EQ(buildLoadingReport(capture),
              "==============================================================================\n"
              " Loading report\n"
              " Target : track_a\n"
              " Result : completed\n"
              " Total  : 500 ms\n"
              "==============================================================================\n"
              "\n"
              "-- Top level ------------------------------------------------------------\n"
              "      start   duration      %  thread        name\n"
              "    +0.0 ms     300 ms  60.0%  Main          World initialize\n"
              "    +0.0 ms    20.0 ms   4.0%  ?             Server connection\n"
              "\n"
              "-- Cars (1) ------------------------------------------------------------\n"
              " Car 3 - gt3: 450 ms (start +50.0 ms) (open at capture end)\n"
              "   +50.0 ms     450 ms      total - gt3 (open at capture end)\n"
              "    +100 ms     100 ms      graphics load\n"
              "\n"
              "-- Full detail ------------------------------------------------------------\n"
              "      start   duration  name\n"
              "    +0.0 ms     300 ms  World initialize\n"
              "   +10.0 ms     100 ms    Create track - 12 actors\n"
              "   +20.0 ms    30.0 ms      Collision world\n"
              "    +0.0 ms    20.0 ms  Server connection\n"
              "\n"
              "-- Counters ------------------------------------------------------------\n"
              "     count      total         avg        max  name\n"
              "         2    30.0 ms    15.00 ms    20.0 ms  PSO compile\n"
              "\n"
              "-- Message decodes: 3 total, 2 unique, 1 repeated --------------------\n"
              "      2x  a.bin\n"
              "\n"
              "-- Slowest (self time) ------------------------------------------------------\n"
              "     450 ms  Physics       Car 3 total - gt3\n"
              "     200 ms  Main          World initialize\n"
              "     100 ms  Main          Car 3 graphics load\n"
              "    70.0 ms  Main          Create track - 12 actors\n"
              "    30.0 ms  Main          Collision world\n"
              "    20.0 ms  ?             Server connection\n");
}

TEST(LoadingReportTest, EmptyCaptureHasOnlyTheFixedLines) {
    LoadingCapture capture;
    capture.name = "menu";
    capture.startMs = 10.0;
    capture.endMs = 10.0;
    EXPECT_EQ(buildLoadingReport(capture),
              "==============================================================================\n"
              " Loading report\n"
              " Target : menu\n"
              " Result : completed\n"
              " Total  : 0.0 ms\n"
              "==============================================================================\n"
              "\n"
              "-- Top level ------------------------------------------------------------\n"
              "      start   duration      %  thread        name\n"
              "\n"
              "-- Full detail ------------------------------------------------------------\n"
              "      start   duration  name\n"
              "\n"
              "-- Slowest (self time) ------------------------------------------------------\n");
}

TEST_F(LoadingProfilerTest, RunningCaptureIsReportedUpToNow) {
    setThreadName("");
    profiler.beginCapture("track_a");
    advanceMs(100.0);
    profiler.beginScope("World initialize", "");
    advanceMs(300.0);
    const std::string report = buildLoadingReport(profiler.snapshot());
    EXPECT_THAT(report, HasSubstr(" Result : still loading\n Total  : 400 ms\n"));
    EXPECT_THAT(report, HasSubstr("    +100 ms     300 ms  75.0%  ?             World initialize (open at capture end)\n"));
}

TEST_F(LoadingProfilerTest, AbortedCaptureShowsItsReasonAndEndsAtTheAbort) {
    profiler.beginCapture("session_4");
    advanceMs(250.0);
    profiler.abortCapture("connection timeout");
    advanceMs(5000.0);
    EXPECT_THAT(buildLoadingReport(profiler.snapshot()),
                HasSubstr(" Result : ABORTED (connection timeout)\n Total  : 250 ms\n"));
}

TEST(LoadingReportTest, CarWithOnlyPhasesStartsAtItsEarliestPhase) {
    LoadingCapture capture;
    capture.name = "track_a";
    capture.startMs = 0.0;
    capture.endMs = 1000.0;
    capture.scopes = {
        makeScope("Car 5 physics", "", "Physics", 200.0, 250.0),
        makeScope("Car 5 graphics load", "rx7", "Main", 150.0, 260.0),
    };
    const std::string report = buildLoadingReport(capture);
    EXPECT_THAT(report, HasSubstr("-- Cars (1) ---"));
    EXPECT_THAT(report, HasSubstr(" Car 5 - rx7: 110 ms (start +150 ms)\n"));
    EXPECT_THAT(report, HasSubstr("    +200 ms    50.0 ms      physics\n"));
    EXPECT_THAT(report, Not(HasSubstr("total")));
    EXPECT_THAT(report, HasSubstr("thread        name\n\n-- Cars"));  // not among the top-level steps
}

TEST(LoadingReportTest, SelfTimeSubtractsDirectChildren) {
    LoadingCapture capture;
    capture.name = "track_a";
    capture.endMs = 100.0;
    capture.scopes = {
        makeScope("parent", "", "Main", 0.0, 100.0),
        makeScope("first", "", "Main", 10.0, 40.0, 0, 1),
        makeScope("second", "", "Main", 50.0, 80.0, 0, 1),
    };
    const std::string report = buildLoadingReport(capture);
    const std::string slowest = report.substr(report.find("-- Slowest"));
    EXPECT_THAT(slowest, HasSubstr("    40.0 ms  Main          parent\n"));
}

TEST(LoadingReportTest, DecodesListTheFiftyMostRepeated) {
    LoadingCapture capture;
    capture.name = "track_a";
    capture.endMs = 1.0;
    for (int i = 0; i < 60; ++i) capture.counters["file" + std::to_string(i)] = 2;
    capture.counters["hot"] = 7;
    capture.counters["once"] = 1;
    const std::string report = buildLoadingReport(capture);
    EXPECT_THAT(report, HasSubstr("-- Message decodes: 128 total, 62 unique, 61 repeated --------------------\n"
                                  "      7x  hot\n"));
    EXPECT_EQ(linesWith(report, "x  ").size(), 50u);
    EXPECT_TRUE(linesWith(report, "once").empty());
    EXPECT_THAT(report, Not(HasSubstr("-- Counters")));  // no timings, no timing section
}

class LoadingReportFileTest : public LoadingProfilerTest {
protected:
    void SetUp() override {
        LoadingProfilerTest::SetUp();
        setUserFolderPath(folder.path());
    }
    void TearDown() override {
        setUserFolderPath({});
        LoadingProfilerTest::TearDown();
    }
    test::TempFolder folder;
};

TEST_F(LoadingReportFileTest, SavesDoNotReplaceEachOther) {
    profiler.beginCapture("track_a");
    profiler.beginScope("World initialize", "");
    advanceMs(20.0);
    profiler.completeCapture();

    CapturedLog log;
    const std::filesystem::path first = profiler.saveReport();
    profiler.incrementCounter("a.bin");  // counts into the finished capture: the second report differs
    const std::filesystem::path second = profiler.saveReport();

    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    const std::regex name(R"(loading_\d{8}_\d{6}(_\d+)?\.txt)");
    for (const auto& path : {first, second}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(path.parent_path(), folder / "loading_report");
        EXPECT_TRUE(std::regex_match(path.filename().string(), name));
    }
    EXPECT_THAT(test::readFile(first), Not(HasSubstr("a.bin")));
    EXPECT_EQ(test::readFile(second), buildLoadingReport(profiler.snapshot()));
    EXPECT_THAT(log.messages(), ::testing::ElementsAre("[LoadingProfiler] report saved to '" + first.string() + "'",
                                                       "[LoadingProfiler] report saved to '" + second.string() + "'"));
}

TEST_F(LoadingReportFileTest, UnwritableFolderIsLoggedAndGivesNoPath) {
    test::writeFile(folder / "blocker", "not a folder");
    setUserFolderPath(folder / "blocker");
    profiler.beginCapture("track_a");
    CapturedLog log;
    EXPECT_TRUE(profiler.saveReport().empty());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::err);
    EXPECT_THAT(lines[0].message, ::testing::StartsWith("[LoadingProfiler] failed to write report to '" +
                                                        (folder / "blocker" / "loading_report").string() +
                                                        "/loading_"));
}

}  // namespace
}  // namespace qv
