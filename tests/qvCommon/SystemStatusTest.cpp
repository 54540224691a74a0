#include "support/CapturedLog.h"
#include "qvCommon/StringUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <thread>

namespace qv {
namespace {

TEST(SystemStatus, ProcessorCountAndProcessId) {
    EXPECT_EQ(getProcessorCount(), static_cast<int>(std::thread::hardware_concurrency()));
    EXPECT_EQ(getProcessId(), static_cast<int>(getpid()));
}

TEST(SystemStatus, MemoryLinesOnOthers) {
    test::CapturedLog log;
    logMemoryStatus();
    logProcessMemory();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].logger, "others");
    EXPECT_EQ(lines[0].level, spdlog::level::info);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0].message, m,
                                 std::regex(R"(Physical RAM: (\d+) MB - Available RAM: (\d+) MB - )"
                                            R"(Commit Limit: (\d+) MB - Commit Available: (\d+) MB)")))
        << lines[0].message;
    EXPECT_GT(std::stoull(m[1]), 0u);
    EXPECT_LE(std::stoull(m[2]), std::stoull(m[1]));
    EXPECT_LE(std::stoull(m[4]), std::stoull(m[3]));

    ASSERT_TRUE(std::regex_match(lines[1].message, m,
                                 std::regex(R"(Used Memory \(MB\): commit size (\d+) \(peak (\d+)\) - )"
                                            R"(working set (\d+) \(peak (\d+)\))")))
        << lines[1].message;
    EXPECT_LE(std::stoull(m[1]), std::stoull(m[2]));
    EXPECT_LE(std::stoull(m[3]), std::stoull(m[4]));
}

class ThreadAffinity : public ::testing::Test {
protected:
    void SetUp() override {
        logger_ = getCategoryLogger(LogCategory::common);
        level_ = logger_->level();
        logger_->set_level(spdlog::level::debug);
    }
    void TearDown() override { logger_->set_level(level_); }

    std::shared_ptr<spdlog::logger> logger_;
    spdlog::level::level_enum level_{};
};

TEST_F(ThreadAffinity, LogsThePreviousMaskOrTheFailure) {
    // Run on a thread of its own so the pinning does not outlive the test.
    std::thread([] {
        cpu_set_t current;
        ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof(current), &current), 0);
        uint64_t allowed = 0;
        int firstCpu = -1;
        for (int cpu = 0; cpu < 64; ++cpu) {
            if (!CPU_ISSET(cpu, &current)) continue;
            allowed |= uint64_t{1} << cpu;
            if (firstCpu < 0) firstCpu = cpu;
        }
        ASSERT_GE(firstCpu, 0);

        test::CapturedLog log;
        setThreadAffinity(uint64_t{1} << firstCpu);
        setThreadAffinity(allowed);
        setThreadAffinity(0);  // no processor at all
        cpu_set_t after;
        ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof(after), &after), 0);
        EXPECT_EQ(CPU_COUNT(&after), CPU_COUNT(&current));

        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].message, "SetThreadAffinityMask returned: " + std::to_string(allowed) + "u");
        EXPECT_EQ(lines[0].level, spdlog::level::debug);
        EXPECT_EQ(lines[1].message, "SetThreadAffinityMask returned: " + std::to_string(uint64_t{1} << firstCpu) + "u");
        EXPECT_EQ(lines[2].message, "SetThreadAffinityMask failed");
        EXPECT_EQ(lines[2].level, spdlog::level::err);
    }).join();
}

}  // namespace
}  // namespace qv
