#include "platform/MotionKit.h"

#include <gtest/gtest.h>

namespace qv::platform {
namespace {

TEST(MotionKitTest, ProcessKitNeverInitialisesOrOpens) {
    IMotionKit& kit = getMotionKit();
    EXPECT_EQ(kit.initialize("app", 2), kMotionKitUnavailable);
    EXPECT_EQ(kit.open(1), kMotionKitUnavailable);
    EXPECT_FALSE(kit.isInitialized());
    EXPECT_FALSE(kit.isOpen());
    EXPECT_LT(kit.sendEvent(1000), 0);
}

}  // namespace
}  // namespace qv::platform
