#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "InputEnum.pb.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using qv::test::bytes;
using qv::test::floatBytes;

TEST(InputEnumSchema, FileFrame) {
    const auto* file = InputAction_descriptor()->file();
    EXPECT_EQ(file->dependency_count(), 0);
    ASSERT_EQ(file->enum_type_count(), 4);
    EXPECT_EQ(file->enum_type(0), DirectInputBrand_descriptor());
    EXPECT_EQ(file->enum_type(1), InputAxis_descriptor());
    EXPECT_EQ(file->enum_type(2), InputAction_descriptor());
    EXPECT_EQ(file->enum_type(3), UIAxiiListenerMode_descriptor());
    const char* messages[] = {"UIActiveAxii", "UIExInputsAction", "UIExInputsAxis", "UIExInputsAxii", "UIExInputShift"};
    ASSERT_EQ(file->message_type_count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(file->message_type(i)->name(), messages[i]);
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("InputEnum.proto"), 5);
    EXPECT_EQ(DirectInputBrand_Simagic, 5);
    EXPECT_EQ(UIAxiiListenerMode_InputControllerAxii, 2);
}

TEST(InputEnumSchema, ValidityAcceptsExactlyTheListedNumbers) {
    EXPECT_EQ(InputAction_descriptor()->value_count(), 253);
    EXPECT_EQ(InputAxis_descriptor()->value_count(), 25);
    for (int number : {0, 6897, 7600, 7609, 6666, 1900, 2423, 913}) EXPECT_TRUE(InputAction_IsValid(number)) << number;
    for (int number : {1, 6898, 7610, 2424, 4}) EXPECT_FALSE(InputAction_IsValid(number)) << number;
    EXPECT_TRUE(InputAxis_IsValid(200));
    EXPECT_FALSE(InputAxis_IsValid(201));
    EXPECT_FALSE(InputAxis_IsValid(5));
}

// Each camera motion: two half axes 100 + 2k and 101 + 2k, then the full axis 200 + 2k.
TEST(InputEnumSchema, AxisDeclarationOrderFollowsItsPattern) {
    const auto* axes = InputAxis_descriptor();
    std::vector<int> numbers;
    for (int i = 0; i < axes->value_count(); ++i) numbers.push_back(axes->value(i)->number());
    std::vector<int> expected = {0, 1, 2, 3, 4, 10, 11};
    for (int k = 0; k < 6; ++k) expected.insert(expected.end(), {100 + 2 * k, 101 + 2 * k, 200 + 2 * k});
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(InputAxis_Camera_RollRight, 111);
}

// The actions stand in runs sharing the area word after "InputAction_".
TEST(InputEnumSchema, ActionRunsByArea) {
    const auto* actions = InputAction_descriptor();
    std::vector<std::pair<std::string, int>> runs;
    for (int i = 0; i < actions->value_count(); ++i) {
        const std::string& name = actions->value(i)->name();
        const std::string rest = name.substr(std::string("InputAction_").size());
        const std::string area = rest.substr(0, rest.find('_'));
        if (runs.empty() || runs.back().first != area) runs.emplace_back(area, 0);
        ++runs.back().second;
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"Camera", 1}, {"Editor", 65}, {"Terrain", 6}, {"Editor", 3}, {"Reload", 1},  {"Weather", 2},
        {"Car", 51},   {"CarDev", 10}, {"Car", 2},     {"UI", 1},     {"Car", 4},     {"UI", 1},
        {"Car", 2},    {"Dev", 3},     {"Camera", 52}, {"Dev", 1},    {"Camera", 3},  {"UI", 20},
        {"AIDev", 12}, {"Showroom", 12}, {"Car", 1}};
    EXPECT_EQ(runs, expected);
}

// The input manager reads a sub-action count from the token after an "X" token of the name.
TEST(InputEnumSchema, SubActionCountsCarriedByNames) {
    std::map<int, int> valuesByCount;
    for (int i = 0; i < InputAction_descriptor()->value_count(); ++i) {
        std::vector<std::string> tokens;
        std::string token;
        for (char c : InputAction_descriptor()->value(i)->name() + "_") {
            if (c != '_') {
                token += c;
            } else if (!token.empty()) {
                tokens.push_back(token);
                token.clear();
            }
        }
        for (size_t p = 1; p + 1 < tokens.size(); ++p) {
            if (tokens[p] == "X") {
                ++valuesByCount[std::stoi(tokens[p + 1])];
                break;
            }
        }
    }
    const std::map<int, int> expected = {{2, 27}, {3, 1}, {5, 4}, {9, 1}, {10, 4}, {15, 3}};
    EXPECT_EQ(valuesByCount, expected);
}

TEST(InputEnumSchema, AxisRecordWritesInNumberOrder) {
    UIExInputsAxis axis;
    axis.set_axis(InputAxis_Camera_PanY);
    axis.set_raw_value(0.5f);
    axis.set_current_value(-1.0f);
    axis.set_guid("g");
    axis.set_axis_index(7);
    EXPECT_EQ(axis.SerializeAsString(), bytes({0x08, 0xC8, 0x01, 0x15}) + floatBytes(0.5f) +
                                            bytes({0x1A, 0x01, 'g', 0x25}) + floatBytes(-1.0f) +
                                            bytes({0x28, 0x07}));

    UIExInputShift shift;
    shift.set_guid("d");
    EXPECT_EQ(shift.SerializeAsString(), bytes({0x22, 0x01, 'd'}));
}

TEST(InputEnumSchema, ProtocRoundTrip) {
    qv::test::expectProtocRoundTrip("UIExInputsAxii", "InputEnum.proto", R"(
        axii { axis: InputAxis_Camera_Roll raw_value: 0.25 current_value: -0.75 guid: "dev-1" axis_index: 7 }
        axii { axis: InputAxis_Car_Steer })");
    qv::test::expectProtocRoundTrip("UIExInputsAction", "InputEnum.proto", R"(
        action: InputAction_Editor_InstancePainting_SingleInstance action_payload: -3 action_number: 7609 guid: "x")");
}

}  // namespace
