// Runs the program itself, as a user would, against a throw-away home folder.
#include "qxZef/DefaultContent.h"
#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode;
    std::string output;
};

class StartupTest : public ::testing::Test {
protected:
    RunResult run(const std::string& arguments) {
        std::string command = "cd '" + home.string() + "' && env HOME='" + home.string() + "' XDG_DATA_HOME='" +
                              (home / "share").string() + "' XDG_CONFIG_HOME='" + (home / "config").string() +
                              "' '" QV_ZEF_PATH "' " + arguments + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string output;
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof(buffer), pipe)) output.append(buffer, n);
        int status = ::pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    std::vector<fs::path> logs() {
        std::vector<fs::path> files;
        fs::path folder = home / "share" / "IXO" / "Logs";
        if (!fs::exists(folder)) return files;
        for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    static std::string read(const fs::path& path) { return qv::test::readFile(path); }

    void SetUp() override { qv::test::copyDefaultContent(home); }

    qv::test::TempFolder temp;
    const fs::path& home = temp.path();
};

TEST_F(StartupTest, StartsLogsAndEndsCleanly) {
    auto result = run("-no_intro -secret_switch=1 plain_word");
    ASSERT_EQ(result.exitCode, 0) << result.output;

    auto files = logs();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(log-\d{6}-\d{6}\.txt)")));
    std::string text = read(files[0]);

    std::istringstream lines(text);
    std::string line;
    const std::regex pattern(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[\w+\] \[\w+\] .*\r?)");
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '\t' || line[0] == ' ') continue;  // continuation of a multi-line message
        EXPECT_TRUE(std::regex_match(line, pattern)) << line;
    }
    EXPECT_NE(text.find("Application Title: Quorvet Lindra ZEF"), std::string::npos);
    unsigned processors = std::thread::hardware_concurrency();
    if (processors <= 8) {
        EXPECT_NE(text.find("Threads - Render: 2 - Physics: 2 - Loading: 1"), std::string::npos);
    }
    EXPECT_NE(text.find("Arguments: 2"), std::string::npos) << "the program path and -no_intro";
    EXPECT_NE(text.find("1: -no_intro"), std::string::npos);
    EXPECT_EQ(text.find("secret_switch"), std::string::npos) << "dropped arguments appear nowhere";
    EXPECT_EQ(text.find("plain_word"), std::string::npos);
    EXPECT_EQ(result.output.find("secret_switch"), std::string::npos);
}

TEST_F(StartupTest, KeepsTheTenNewestEarlierLogs) {
    fs::path folder = home / "share" / "IXO" / "Logs";
    fs::create_directories(folder);
    for (int i = 10; i < 22; ++i) std::ofstream(folder / ("log-200101-0000" + std::to_string(i) + ".txt")) << "old";
    ASSERT_EQ(run("").exitCode, 0);
    auto files = logs();
    ASSERT_EQ(files.size(), 11u);
    EXPECT_EQ(files.front().filename(), "log-200101-000012.txt");
}

TEST_F(StartupTest, RejectedSwitchValueEndsWithTheFlagLibrarysMessage) {
    auto result = run("-vr=maybe");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("vr"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("maybe"), std::string::npos) << result.output;
}

// A log file name the program cannot use never stops the start: the run logs into the
// dated file and says why.
TEST_F(StartupTest, UnusableLogFileNameFallsBackToTheDatedLog) {
    struct Case {
        std::string name;
        const char* warning;
    };
    const Case cases[] = {
        {".", "Ignoring log_file '.'"},                     // the Logs folder itself
        {std::string(300, 'n'), "Ignoring log_file 'nnn"},  // longer than a file name may be
        {"taken", "Could not open log_file 'taken'"},       // a folder of that name is in the way
    };
    const fs::path folder = home / "share" / "IXO" / "Logs";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        fs::remove_all(folder);
        fs::create_directories(folder / "taken");
        auto result = run("-log_file=" + c.name);
        ASSERT_EQ(result.exitCode, 0) << result.output;

        std::vector<fs::path> dated;
        const std::regex datedName(R"(log-\d{6}-\d{6}\.txt)");
        for (const auto& file : logs()) {
            if (std::regex_match(file.filename().string(), datedName)) dated.push_back(file);
        }
        ASSERT_EQ(dated.size(), 1u) << result.output;
        std::string text = read(dated[0]);
        EXPECT_NE(text.find(c.warning), std::string::npos) << text;
        EXPECT_NE(text.find("Application Title: Quorvet Lindra ZEF"), std::string::npos);
    }
}

TEST_F(StartupTest, HelpSwitchesNeverReachTheFlagLibrary) {
    auto result = run("-helpxml --help -flagfile=/etc/hostname");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("<AllFlags>"), std::string::npos);
    EXPECT_EQ(result.output.find("Flags from"), std::string::npos);
}

TEST_F(StartupTest, PasswordNeverReachesTheLog) {
    ASSERT_EQ(run("-freeroaming_psw=hunter2").exitCode, 0);
    auto files = logs();
    ASSERT_EQ(files.size(), 1u);
    std::string text = read(files[0]);
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_NE(text.find("-freeroaming_psw=***"), std::string::npos);
}

}  // namespace
