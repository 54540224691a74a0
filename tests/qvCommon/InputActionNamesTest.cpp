#include "qvCommon/InputActionNames.h"

#include "qvCommonMinimal/Exceptions.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace qv {
namespace {

TEST(InputActionNames, DeveloperActionsOfTheEnum) {
    const InputActionNames names;
    // Editor 68, Terrain 6, Weather 2, CarDev 10, AIDev 12, Dev 4.
    EXPECT_EQ(names.developerActions().size(), 102u);
    struct Case {
        InputAction action;
        bool developer;
    } cases[] = {
        {InputAction_Editor_Quit, true},
        {InputAction_Editor_Road_Compute_Camber, true},
        {InputAction_Terrain_Build_Current_Quadrant, true},
        {InputAction_Weather_BackOneHour, true},
        {InputAction_CarDev_Pickup_Dec, true},
        {InputAction_AIDev_RestoreGame, true},
        {InputAction_Dev_Replay_Save, true},
        {InputAction_Reload_SelectedDevUiCar, false},  // "Dev" inside the name, not as its area
        {InputAction_Camera_Drone_Toggle, false},
        {InputAction_Car_Gas, false},
        {InputAction_UI_Confirm, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(InputAction_Name(c.action));
        EXPECT_EQ(names.isDeveloperAction(c.action), c.developer);
    }
}

TEST(InputActionNames, SubActionCountsOfTheEnum) {
    const InputActionNames names;
    std::map<int32_t, int> actionsByCount;
    for (const auto& [action, count] : names.subActionCounts()) ++actionsByCount[count];
    EXPECT_EQ(actionsByCount, (std::map<int32_t, int>{{2, 27}, {3, 1}, {5, 4}, {9, 1}, {10, 4}, {15, 3}}));
    EXPECT_EQ(names.subActionCount(InputAction_Editor_Favorite_X_10), 10) << "the whole number, not one digit";
    EXPECT_EQ(names.subActionCount(InputAction_Car_Shifter_Gear_X_9), 9);
    EXPECT_EQ(names.subActionCount(InputAction_Car_ABS_Direct_X_15), 15);
    EXPECT_EQ(names.subActionCount(InputAction_Car_Brake), -1);
    EXPECT_EQ(names.subActionCount(12345), -1) << "not an action at all";
}

TEST(InputActionNames, NameRules) {
    EXPECT_TRUE(isDeveloperActionName("InputAction_DPad_Up"));
    EXPECT_TRUE(isDeveloperActionName("InputAction_Developer"));  // a plain prefix test
    EXPECT_FALSE(isDeveloperActionName("InputAction_Camera_Editor"));

    struct Case {
        const char* name;
        std::optional<int32_t> count;
    } cases[] = {
        {"InputAction_Car_Light_Cycle_X_2", 2},
        {"InputAction_A_X_12_X_3", 12},          // the first marker wins
        {"X_5", std::nullopt},                   // the first segment never counts
        {"InputAction__X__7", 7},                // empty segments are dropped
        {"InputAction_Xylophone_4", std::nullopt},
        {"InputAction_A_X_2147483647", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(subActionCountFromName(c.name), c.count);
    }
    for (const char* broken : {"InputAction_A_X", "InputAction_A_X_two", "InputAction_A_X_2b", "InputAction_A_X_2147483648"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(subActionCountFromName(broken), DataException);
    }
}

}  // namespace
}  // namespace qv
