#include "qvCommonMinimal/Log.h"

#include "support/FileTestSupport.h"
#include "qvCommonMinimal/Exceptions.h"

#include <gflags/gflags.h>
#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <stdexcept>

DECLARE_string(log_off);
DECLARE_string(log_critical);
DECLARE_string(log_error);
DECLARE_string(log_warning);
DECLARE_string(log_info);
DECLARE_string(log_debug);
DECLARE_string(log_trace);
DECLARE_string(log_file);
DECLARE_bool(log_copypaste_mode);

namespace qv {
namespace {

namespace fs = std::filesystem;
using spdlog::level::level_enum;

// Each test starts the loggers afresh on a file of its own, with the level flags it sets.
class LogTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto* flag : {&FLAGS_log_off, &FLAGS_log_critical, &FLAGS_log_error, &FLAGS_log_warning, &FLAGS_log_info,
                           &FLAGS_log_debug, &FLAGS_log_trace, &FLAGS_log_file}) {
            flag->clear();
        }
        FLAGS_log_copypaste_mode = false;
        initLoggers(folder / "log-after.txt");
    }
    std::string readLog(const fs::path& path) {
        flushLogSinks();
        return test::readFile(path);
    }
    test::TempFolder temp;
    const fs::path& folder = temp.path();
    fs::path logFile = folder / "log-test.txt";
};

TEST_F(LogTest, DefaultLevelsAndCategoryRouting) {
    initLoggers(logFile);
    auto names = getLoggerNames();
    ASSERT_GE(names.size(), 18u);
    const std::vector<std::string> builtin{"gameplay", "rendering", "physics", "platformClient", "platformCore", "ai",
                                           "network",  "audio",     "dataUtils", "input",        "others",       "plastic",
                                           "replay",   "server",    "ui",        "editor",       "messages",     "crash"};
    for (const auto& name : builtin) {
        SCOPED_TRACE(name);
        auto level = getLogger(name, level_enum::trace)->level();
        EXPECT_EQ(level, (name == "messages" || name == "crash") ? level_enum::warn : level_enum::info);
    }
    struct Case {
        int category;
        const char* logger;
    };
    for (const auto& c : {Case{1, "gameplay"}, Case{9, "dataUtils"}, Case{0, "others"}, Case{12, "others"},
                          Case{99, "others"}, Case{17, "editor"}}) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(getCategoryLogger(static_cast<LogCategory>(c.category))->name(), c.logger);
    }
}

TEST_F(LogTest, LevelFlagsOverrideInOrderOffToTrace) {
    FLAGS_log_off = "physics,ai";
    FLAGS_log_trace = "ai";
    FLAGS_log_warning = ",,rendering,";
    FLAGS_log_error = " input";  // a blank is part of the name: names no logger
    initLoggers(logFile);
    EXPECT_EQ(getLogger("physics", level_enum::info)->level(), level_enum::off);
    EXPECT_EQ(getLogger("ai", level_enum::info)->level(), level_enum::trace);
    EXPECT_EQ(getLogger("rendering", level_enum::info)->level(), level_enum::warn);
    EXPECT_EQ(getLogger("input", level_enum::info)->level(), level_enum::info);

    FLAGS_log_info = "*";
    initLoggers(logFile);
    EXPECT_EQ(getLogger("physics", level_enum::info)->level(), level_enum::info) << "info list comes after off";
}

TEST_F(LogTest, LaterLoggersTakeTheFlagsAndKeepTheirFirstLevel) {
    FLAGS_log_debug = "*";
    initLoggers(logFile);
    auto traffic = getLogger("trafficTest", level_enum::info);
    EXPECT_EQ(traffic->level(), level_enum::debug);
    FLAGS_log_debug.clear();
    initLoggers(logFile);
    auto again = getLogger("trafficTest", level_enum::off);
    EXPECT_EQ(again.get(), traffic.get());
    EXPECT_EQ(again->level(), level_enum::debug) << "an existing logger keeps its level";
}

TEST_F(LogTest, FileLinesUseTheFullPatternAndCrLf) {
    initLoggers(logFile);
    getCategoryLogger(LogCategory::others)->info("hello {}", 42);
    std::string text = readLog(logFile);
    EXPECT_TRUE(std::regex_search(
        text, std::regex(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[others\] \[info\] hello 42\r\n)")));
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(Build release 0\.9\.1, version 0\.9\.1\+release\.6, revision [0-9a-f]{40}, steam appid \d+, built on)")));
}

TEST_F(LogTest, LogFileOverrideOnlyNamesAFileBesideTheLogs) {
    FLAGS_log_file = "custom.txt";
    initLoggers(logFile);
    getCategoryLogger(LogCategory::others)->info("into custom");
    EXPECT_NE(readLog(folder / "custom.txt").find("into custom"), std::string::npos);

    const std::string refusedNames[] = {
        "../escape.txt", "/tmp/elsewhere.txt", "sub\\x.txt", "..",
        ".",                     // the Logs folder itself
        std::string(256, 'n'),   // longer than a file name may be
    };
    for (const std::string& refused : refusedNames) {
        SCOPED_TRACE(refused);
        FLAGS_log_file = refused;
        initLoggers(logFile);
        getCategoryLogger(LogCategory::others)->info("stays home");
        std::string text = readLog(logFile);
        EXPECT_NE(text.find("stays home"), std::string::npos);
        EXPECT_NE(text.find("Ignoring log_file"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.txt"));
}

TEST_F(LogTest, LogFileOverrideThatCannotBeOpenedFallsBackToTheGivenFile) {
    const std::string longest(255, 'n');
    FLAGS_log_file = longest;
    initLoggers(logFile);
    getCategoryLogger(LogCategory::others)->info("longest name");
    EXPECT_NE(readLog(folder / longest).find("longest name"), std::string::npos);

    fs::create_directory(folder / "taken");  // a folder of that name is in the way
    FLAGS_log_file = "taken";
    ASSERT_NO_THROW(initLoggers(logFile));
    getCategoryLogger(LogCategory::others)->info("fell back");
    std::string text = readLog(logFile);
    EXPECT_NE(text.find("fell back"), std::string::npos);
    const std::regex warning(R"(\[warning\] Could not open log_file 'taken' \(Failed opening file .*taken)");
    EXPECT_TRUE(std::regex_search(text, warning)) << text;

    // Without an override, a file that cannot be opened is still the caller's error.
    FLAGS_log_file.clear();
    EXPECT_THROW(initLoggers(folder / "taken"), spdlog::spdlog_ex);
}

TEST_F(LogTest, ListenersSeeFormattedLinesAndAreRemovedFirstMatchOnly) {
    initLoggers(logFile);
    std::vector<LogEvent> seen;
    int owner = 0;
    addLogListener(&owner, [&](const LogEvent& e) { seen.push_back(e); });
    addLogListener(&owner, [&](const LogEvent& e) { seen.push_back(e); });
    getCategoryLogger(LogCategory::ui)->warn("careful");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].loggerName, "ui");
    EXPECT_EQ(seen[0].level, static_cast<int>(level_enum::warn));
    EXPECT_TRUE(seen[0].text.ends_with("[ui] [warning] careful\r\n"));

    removeLogListener(&owner);
    seen.clear();
    getCategoryLogger(LogCategory::ui)->warn("again");
    EXPECT_EQ(seen.size(), 1u) << "only the first entry of the owner goes";
    removeLogListener(&owner);
    seen.clear();
    getCategoryLogger(LogCategory::ui)->warn("unheard");
    EXPECT_TRUE(seen.empty());
}

// Trouble of the log's own (a full disk, a listener that fails) stays in the log: the
// log call, the flush and the exception being made all carry on, and the other
// listeners still hear the line.
TEST_F(LogTest, LogFailuresNeverReachTheCaller) {
    initLoggers("/dev/full");
    for (int i = 0; i < 200; ++i) {
        EXPECT_NO_THROW(getCategoryLogger(LogCategory::others)->info("line {} for a disk that is full", i));
    }
    EXPECT_NO_THROW(flushLogSinks());
    EXPECT_NO_THROW({
        DataException exception("Track file is damaged");
        EXPECT_STREQ(exception.what(), "Track file is damaged");
    });

    initLoggers(logFile);
    int failing = 0;
    int heard = 0;
    std::vector<std::string> seen;
    addLogListener(&failing, [](const LogEvent&) { throw std::runtime_error("listener failed"); });
    addLogListener(&failing, [](const LogEvent&) { throw 42; });  // not even a std::exception
    addLogListener(&heard, [&](const LogEvent& e) { seen.push_back(e.text); });
    EXPECT_NO_THROW(getCategoryLogger(LogCategory::ui)->warn("still heard"));
    removeLogListener(&failing);
    removeLogListener(&failing);
    removeLogListener(&heard);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].ends_with("[ui] [warning] still heard\r\n"));
    EXPECT_NE(readLog(logFile).find("still heard"), std::string::npos);
}

TEST_F(LogTest, ProtobufMessagesReachPlatformCoreAtTheMappedLevel) {
    initLoggers(logFile);
    std::vector<LogEvent> seen;
    addLogListener(this, [&](const LogEvent& e) { seen.push_back(e); });
    protobufLogHandler(1, "parser.cc", 12, "odd field");
    protobufLogHandler(3, "parser.cc", 13, "fatal");
    protobufLogHandler(42, "parser.cc", 14, "unknown level");
    removeLogListener(this);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].loggerName, "platformCore");
    EXPECT_EQ(seen[0].level, static_cast<int>(level_enum::warn));
    EXPECT_TRUE(seen[0].text.ends_with("Protobuf: parser.cc:12 odd field\r\n"));
    EXPECT_EQ(seen[1].level, static_cast<int>(level_enum::critical));
    EXPECT_EQ(seen[2].level, static_cast<int>(level_enum::info));
}

TEST_F(LogTest, CopyPasteModeDropsTheDateFromConsoleButNotFromFile) {
    FLAGS_log_copypaste_mode = true;
    ::testing::internal::CaptureStdout();
    initLoggers(logFile);
    getCategoryLogger(LogCategory::others)->info("paste me");
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("[others] [info] paste me"), std::string::npos);
    EXPECT_EQ(console.find("[20"), std::string::npos);
    EXPECT_TRUE(std::regex_search(readLog(logFile), std::regex(R"(\[\d{4}-\d\d-\d\d [^\]]+\] \[others\] \[info\] paste me)")));
}

}  // namespace
}  // namespace qv
