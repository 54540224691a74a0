#include "platform/GamePlatform.h"

#include <gtest/gtest.h>

namespace qv::platform {
namespace {

class GamePlatformTest : public ::testing::Test {
protected:
    void TearDown() override { GamePlatform::instance().reset(); }
    GamePlatform& platform = GamePlatform::instance();
};

TEST_F(GamePlatformTest, LaunchLineCountsItsTerminatingZero) {
    char buffer[512];
    EXPECT_EQ(platform.getLaunchCommandLine(buffer, sizeof(buffer)), 0) << "no launch line by default";
    platform.setLaunchCommandLine("-vr");
    ASSERT_EQ(platform.getLaunchCommandLine(buffer, sizeof(buffer)), 4);
    EXPECT_STREQ(buffer, "-vr");
    platform.setLaunchCommandLine("");
    EXPECT_EQ(platform.getLaunchCommandLine(buffer, sizeof(buffer)), 1);
    platform.setLaunchCommandLine(std::string(600, 'x'));
    EXPECT_EQ(platform.getLaunchCommandLine(buffer, sizeof(buffer)), 512) << "cut to the buffer";
}

TEST_F(GamePlatformTest, CallbacksRunOnlyWhenPumpedAndOncePerEvent) {
    int calls = 0;
    int id = platform.registerCallback(kNewUrlLaunchParametersCallback, [&](const NewUrlLaunchParameters&) { ++calls; });
    platform.raiseNewLaunchParameters();
    platform.raiseNewLaunchParameters();
    EXPECT_EQ(calls, 0);
    platform.runCallbacks();
    EXPECT_EQ(calls, 2);
    platform.runCallbacks();
    EXPECT_EQ(calls, 2);
    platform.unregisterCallback(id);
    platform.raiseNewLaunchParameters();
    platform.runCallbacks();
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace qv::platform
