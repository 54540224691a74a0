#include "qvPhysicsQX/ai/AIDriverEventHooks.h"

#include <gtest/gtest.h>

#include <array>

namespace qv {
namespace {

OnCollisionEvent collision(int32_t group, std::array<float, 3> direction) {
    OnCollisionEvent event;
    event.colliderGroup = group;
    event.direction = direction;
    event.impactSpeed = 30.0;
    return event;
}

TEST(AIDriverEventHooksTest, CountsCarAndWallCollisionsAndKeepsTheLastDirection) {
    CarEventSubscriptions events;
    AIDriverEventHooks hooks(events);
    EXPECT_EQ(hooks.collisionsOfKind4, 0);
    EXPECT_EQ(hooks.lastCollisionDirection, (std::array<float, 3>{}));

    events.collision.deliver(collision(4, {1.0f, 0.0f, 0.0f}));
    events.collision.deliver(collision(2, {0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(hooks.collisionsOfKind4, 1);
    EXPECT_EQ(hooks.collisionsOfKind2, 1);
    EXPECT_EQ(hooks.lastCollisionDirection, (std::array<float, 3>{0.0f, 0.0f, -1.0f}));

    // Other kinds (a surface, an object, a wall mixed with other bits) and time-line events change nothing.
    for (int32_t group : {0, 1, 6, 0x10, 0x102}) events.collision.deliver(collision(group, {5.0f, 5.0f, 5.0f}));
    events.timeLine.deliver(TimeLineEvent{});
    EXPECT_EQ(hooks.collisionsOfKind4, 1);
    EXPECT_EQ(hooks.collisionsOfKind2, 1);
    EXPECT_EQ(hooks.lastCollisionDirection, (std::array<float, 3>{0.0f, 0.0f, -1.0f}));
}

TEST(AIDriverEventHooksTest, DriverGoneBeforeTheCarLeavesNoHandlerBehind) {
    CarEventSubscriptions events;
    int otherCalls = 0;
    events.collision.subscribe(&otherCalls, [&](const OnCollisionEvent&) { ++otherCalls; });
    {
        AIDriverEventHooks hooks(events);
        EXPECT_EQ(events.collision.size(), 2u);
        EXPECT_EQ(events.timeLine.size(), 1u);
    }
    EXPECT_EQ(events.collision.size(), 1u);
    EXPECT_EQ(events.timeLine.size(), 0u);
    events.collision.deliver(collision(2, {1.0f, 0.0f, 0.0f}));  // would reach freed memory otherwise
    EXPECT_EQ(otherCalls, 1);
}

}  // namespace
}  // namespace qv
