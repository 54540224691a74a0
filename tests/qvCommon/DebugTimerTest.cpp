#include "qvCommon/DebugTimer.h"
#include "qvCommon/Timer.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv {
namespace {

constexpr int32_t kInfo = 2;  // spdlog's info level

class DebugTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTimerSourcesForTest([this] { return nowNs; }, [] { return 0u; });
    }
    void TearDown() override { setTimerSourcesForTest({}, {}); }

    int64_t nowNs = 50'000'000'000;
};

TEST_F(DebugTimerTest, LogsTheScopesMillisecondsOnce) {
    test::CapturedLog log;
    {
        DebugTimer timer("Car::initColliderMesh");
        nowNs += 5'250'000;
    }
    EXPECT_EQ(log.messagesOf("others"),
              (std::vector<std::pair<int32_t, std::string>>{{kInfo, "DEBUG TIMER: Car::initColliderMesh:5.25"}}));
}

TEST_F(DebugTimerTest, LogsAlsoWhenTheScopeIsLeftByAnException) {
    test::CapturedLog log;
    EXPECT_THROW(
        {
            DebugTimer timer("load");
            nowNs += 2'000'000;
            throw std::runtime_error("failed");
        },
        std::runtime_error);
    EXPECT_EQ(log.messagesOf("others"),
              (std::vector<std::pair<int32_t, std::string>>{{kInfo, "DEBUG TIMER: load:2"}}));
}

}  // namespace
}  // namespace qv
