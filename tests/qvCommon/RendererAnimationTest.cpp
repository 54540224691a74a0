#include "qvCommon/RendererAnimation.h"

#include "qvCommonMinimal/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using qv::RendererAnimationSlot;
using qv::updateAnimationSlot;

RendererAnimationSlot slotOf(GenericRendererAnimation::AnimationPlayType type, float speed) {
    RendererAnimationSlot slot;
    slot.playType = type;
    slot.speed = speed;
    return slot;
}

TEST(RendererAnimation, PulseFullPlaysOnceAndStops) {
    auto slot = slotOf(GenericRendererAnimation::PulseFull, 2);
    updateAnimationSlot(0.3f, 1, false, slot, false);
    EXPECT_EQ(slot.value, 0);  // nothing starts without a restart
    updateAnimationSlot(0.3f, 1, false, slot, true);
    EXPECT_FLOAT_EQ(slot.value, 0.6f);
    EXPECT_EQ(slot.direction, 1);
    updateAnimationSlot(0.3f, 1, false, slot, false);
    EXPECT_EQ(slot.value, 0);
    EXPECT_EQ(slot.direction, 0);
    updateAnimationSlot(0.3f, 1, true, slot, true);  // snap does nothing for a full pulse
    EXPECT_EQ(slot.value, 0);
}

TEST(RendererAnimation, PulseAndReverseReflectsAtTheEnd) {
    auto slot = slotOf(GenericRendererAnimation::PulseAndReverse, 1);
    updateAnimationSlot(0.6f, 1, false, slot, true);
    updateAnimationSlot(0.6f, 1, false, slot, false);  // 1.2 reflects to 0.8
    EXPECT_FLOAT_EQ(slot.value, 0.8f);
    EXPECT_EQ(slot.direction, -1);
    updateAnimationSlot(0.6f, 1, false, slot, false);
    EXPECT_NEAR(slot.value, 0.2f, 1e-6);
    updateAnimationSlot(0.6f, 1, false, slot, false);
    EXPECT_EQ(slot.value, 0);  // stops at exactly 0
    EXPECT_EQ(slot.direction, 0);
}

TEST(RendererAnimation, LoopingFinishesItsCycleAfterTheInputDrops) {
    auto slot = slotOf(GenericRendererAnimation::Looping, 1);
    updateAnimationSlot(0.7f, 1, false, slot, false);
    updateAnimationSlot(0.7f, 1, false, slot, false);
    EXPECT_NEAR(slot.value, 0.4f, 1e-6);  // wrapped
    updateAnimationSlot(0.3f, 0, false, slot, false);
    EXPECT_NEAR(slot.value, 0.7f, 1e-6);
    updateAnimationSlot(0.4f, 0, false, slot, false);
    EXPECT_EQ(slot.value, 0);  // passed 1: rests at 0
    updateAnimationSlot(0.4f, 0, false, slot, false);
    EXPECT_EQ(slot.value, 0);
}

TEST(RendererAnimation, SequentialSimpleHeadsForTheMappedInput) {
    auto slot = slotOf(GenericRendererAnimation::SequentialSimple, 1);
    slot.setRange(0, 4, 1);
    for (float expected : {0.2f, 0.4f, 0.5f, 0.5f}) {
        updateAnimationSlot(0.2f, 2, false, slot, false);
        EXPECT_FLOAT_EQ(slot.value, expected);  // never overshoots 0.5
    }
    updateAnimationSlot(0, 3, true, slot, false);
    EXPECT_FLOAT_EQ(slot.value, 0.75f);

    // A range that starts elsewhere is shifted to 0 by the offset.
    slot.setRange(2, 6, 1);
    EXPECT_EQ(slot.getOffset(), -2);
    EXPECT_EQ(slot.getRangeMinimum(), 0);
    EXPECT_EQ(slot.getRangeMaximum(), 4);
    updateAnimationSlot(0, 5, true, slot, false);
    EXPECT_FLOAT_EQ(slot.value, 0.75f);
}

TEST(RendererAnimation, LookupTableSlots) {
    auto slot = slotOf(GenericRendererAnimation::SequentialLut, 10);
    slot.setRangeWithTable(0, 9, 1, {0.1f, 0.2f, 0.4f, 0.8f});
    ASSERT_EQ(slot.getTable().size(), 10u);
    for (size_t i = 3; i < 10; ++i) EXPECT_EQ(slot.getTable()[i], 0.8f);
    updateAnimationSlot(0, 9, true, slot, false);
    EXPECT_EQ(slot.value, 0.8f);  // stage 9 is entry 9
    updateAnimationSlot(0, 1, true, slot, false);
    EXPECT_EQ(slot.value, 0.2f);
    updateAnimationSlot(0.01f, 2, false, slot, false);
    EXPECT_FLOAT_EQ(slot.value, 0.3f);  // moving towards 0.4 at 10 per second

    // No entry for the input: the slot keeps its position.
    updateAnimationSlot(0, std::nanf(""), true, slot, false);
    EXPECT_FLOAT_EQ(slot.value, 0.3f);
    slot.setRange(0, 9, 1);
    updateAnimationSlot(0.01f, 2, false, slot, false);
    EXPECT_FLOAT_EQ(slot.value, 0.3f);
}

TEST(RendererAnimation, TablePadding) {
    struct Case {
        const char* what;
        float last;
        float step;
        std::vector<float> positions;
        size_t size;
    };
    const Case cases[] = {
        {"padded to one entry per step", 4, 2, {0.5f}, 3},
        {"an empty list stays empty", 9, 1, {}, 0},
        {"a step of 0 pads nothing", 9, 0, {0.5f, 1}, 2},
        {"a longer list is kept", 2, 1, {0, 0.2f, 0.4f, 0.6f, 0.8f}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RendererAnimationSlot slot;
        slot.setRangeWithTable(0, c.last, c.step, c.positions);
        EXPECT_EQ(slot.getTable().size(), c.size);
    }

    // An absurd entry count is refused and the slot kept as it was.
    RendererAnimationSlot slot;
    slot.setRangeWithTable(0, 3, 1, {0.5f});
    EXPECT_THROW(slot.setRangeWithTable(0, 1e9f, 0.001f, {0.5f}), qv::DataException);
    EXPECT_EQ(slot.getTable().size(), 4u);
    EXPECT_EQ(slot.getRangeMaximum(), 3);
}

TEST(RendererAnimation, UnknownPlayTypeLeavesTheSlotAlone) {
    auto slot = slotOf(static_cast<GenericRendererAnimation::AnimationPlayType>(9), 1);
    slot.value = 0.25f;
    updateAnimationSlot(1, 1, false, slot, true);
    updateAnimationSlot(1, 1, true, slot, true);
    EXPECT_EQ(slot.value, 0.25f);
    EXPECT_EQ(slot.direction, 0);
}

TEST(RendererAnimation, StageNames) {
    const std::pair<int32_t, const char*> cases[] = {
        {-4, "FORCE_TO_MAX_STAGE"}, {-3, "UPDATE_BY_RENDERING"}, {-2, "MUST_NOT_UPDATE"},
        {-1, "FREE_TO_UPDATE"},     {7, "7"},                    {-5, "-5"},
        {0, "0"},
    };
    for (const auto& [stage, name] : cases) EXPECT_EQ(qv::animationStageName(stage), name);
}

TEST(RendererAnimation, CarAnimationSelection) {
    CarActorData actor;
    auto* animations = actor.mutable_car_animations();
    animations->mutable_door_rl()->add_animations()->set_path("door_rl.animation");
    animations->mutable_gear_shift_up()->add_animations()->set_path("lever.animation");
    animations->mutable_paddle_shift_up()->add_animations()->set_path("paddle.animation");
    animations->mutable_hood()->set_speed_multiplier(2);  // no files: not present

    const auto door = qv::selectCarAnimation(CarAnimationType_Door_RL, actor, false);
    EXPECT_TRUE(door.present);
    EXPECT_EQ(door.animation.animations(0).path(), "door_rl.animation");
    EXPECT_EQ(qv::selectCarAnimation(CarAnimationType_Gear_Shift_Up, actor, false).animation.animations(0).path(),
              "lever.animation");
    EXPECT_EQ(qv::selectCarAnimation(CarAnimationType_Gear_Shift_Up, actor, true).animation.animations(0).path(),
              "paddle.animation");
    EXPECT_FALSE(qv::selectCarAnimation(CarAnimationType_Gear_Shift_Down, actor, true).present);
    for (int32_t type : {int32_t{CarAnimationType_Hood}, -1, 18, 1000}) {
        SCOPED_TRACE(type);
        const auto choice = qv::selectCarAnimation(type, actor, false);
        EXPECT_FALSE(choice.present);
        EXPECT_EQ(choice.animation.ByteSizeLong(), 0u);
    }
    EXPECT_FALSE(qv::selectCarAnimation(CarAnimationType_Wiper, CarActorData(), false).present);

    qv::RendererAnimationChoice moved = qv::selectCarAnimation(CarAnimationType_Door_RL, actor, false);
    qv::RendererAnimationChoice target;
    target = std::move(moved);
    EXPECT_TRUE(target.present);
    EXPECT_EQ(target.animation.animations_size(), 1);
}

TEST(RendererAnimation, StepTowardsLookupValue) {
    google::protobuf::RepeatedPtrField<Vector2Data> points;
    EXPECT_EQ(qv::stepTowardsLutValue(1, 0.1f, points, 5, 0.2f), -1);

    auto add = [&](float x, float y) {
        auto* p = points.Add();
        p->set_x(x);
        p->set_y(y);
    };
    add(0, 0);
    add(10, 1);
    struct Case {
        const char* what;
        float x;
        float current;
        float rate;
        float expected;
    };
    const Case cases[] = {
        {"towards the interpolated target", 5, 0.2f, 1, 0.3f},
        {"stops on the target", 5, 0.45f, 1, 0.5f},
        {"downwards", 5, 0.9f, 1, 0.8f},
        {"before the table: first value", -5, 0.05f, 1, 0},
        {"past the table: last value", 50, 0.95f, 1, 1},
        {"clamped to 0 .. 1", 5, 1.5f, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(qv::stepTowardsLutValue(c.rate, 0.1f, points, c.x, c.current), c.expected);
    }
}

}  // namespace
