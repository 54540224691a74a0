#include "qvCommonMinimal/LogFolder.h"

#include "platform/MessageBox.h"
#include "qvCommonMinimal/Log.h"
#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

namespace qv {
namespace {

namespace fs = std::filesystem;

// Holds the log file the loggers move to after each test, so the test's own folder can go.
const test::TempFolder logsAfterTest;

class LogFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "Logs");
        platform::setMessageBoxHook([this](const std::string&, const std::string& text) { boxes.push_back(text); });
    }
    void TearDown() override {
        platform::setMessageBoxHook({});
        initLoggers(logsAfterTest.path() / "log-after.txt");
    }
    void touch(const fs::path& path) { test::writeFile(path, "x"); }
    std::set<std::string> logNames() {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(root / "Logs")) names.insert(e.path().filename().string());
        return names;
    }
    test::TempFolder temp;
    const fs::path& root = temp.path();
    std::vector<std::string> boxes;
};

TEST_F(LogFolderTest, KeepsTheTenNewestAndStartsANewFile) {
    for (int i = 1; i <= 12; ++i) touch(root / "Logs" / ("log-240101-0000" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt"));
    fs::permissions(root / "Logs" / "log-240101-000003.txt", fs::perms::owner_write, fs::perm_options::remove);
    const char* strangers[] = {"log-240101-000001.txt.bak", "Log-240101-000001.txt", "log-2401-0001.txt", "notes.txt"};
    for (const char* name : strangers) touch(root / "Logs" / name);
    touch(root / "log.txt");

    initLogFolder(root, 10);

    auto names = logNames();
    EXPECT_FALSE(names.count("log-240101-000001.txt"));
    EXPECT_FALSE(names.count("log-240101-000002.txt"));
    EXPECT_TRUE(names.count("log-240101-000003.txt")) << "read-only logs count like the others";
    EXPECT_TRUE(names.count("log-240101-000012.txt"));
    for (const char* name : strangers) EXPECT_TRUE(names.count(name)) << name;
    EXPECT_FALSE(fs::exists(root / "log.txt")) << "the old root log goes";
    size_t rotated = 0;
    for (const auto& name : names) rotated += isRotatedLogName(name);
    EXPECT_EQ(rotated, 11u) << "ten kept and the new one";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LogFolderTest, NamePatternAndTimestamp) {
    struct Case {
        const char* name;
        bool rotated;
    };
    for (const auto& c : {Case{"log-240101-000001.txt", true}, Case{"log-240101-000001xtxt", true},
                          Case{"log-240101-000001.txt.bak", false}, Case{"Log-240101-000001.txt", false},
                          Case{"log-2401-0001.txt", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isRotatedLogName(c.name), c.rotated);
    }
    std::string stamp = makeLogTimestamp("-");
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{6}-\d{6})"))) << stamp;
}

TEST_F(LogFolderTest, TwoStartsInOneSecondKeepBothLogs) {
    initLogFolder(root, 10);
    getCategoryLogger(LogCategory::others)->info("first run");
    flushLogSinks();
    initLogFolder(root, 10);
    getCategoryLogger(LogCategory::others)->info("second run");
    flushLogSinks();
    int withFirst = 0;
    int logs = 0;
    for (const auto& e : fs::directory_iterator(root / "Logs")) {
        ++logs;
        std::string text = test::readFile(e.path());
        withFirst += text.find("first run") != std::string::npos;
    }
    EXPECT_EQ(logs, 2);
    EXPECT_EQ(withFirst, 1) << "the first run's log was not truncated";
}

TEST_F(LogFolderTest, FailingDeletionStopsWithOneMessage) {
    for (int i = 1; i <= 3; ++i) touch(root / "Logs" / ("log-240101-00000" + std::to_string(i) + ".txt"));
    std::vector<fs::path> sorted{root / "Logs" / "log-240101-000003.txt", root / "Logs" / "missing-dir" / "x.txt",
                                 root / "Logs" / "log-240101-000001.txt"};
    fs::create_directories(root / "Logs" / "missing-dir" / "x.txt" / "inner");  // a non-empty folder can't be removed
    deleteLogFilesFrom(sorted, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "System exception deleting old log files.");
    EXPECT_TRUE(fs::exists(root / "Logs" / "log-240101-000001.txt")) << "files after the failure stay";
}

}  // namespace
}  // namespace qv
