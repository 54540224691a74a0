#include "qvRenderer/RenderWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv {
namespace {

TEST(RenderWindow, InputStateStartsEmptyWithRoomForTyping) {
    const WindowInputState& state = RenderWindow::inputState();
    EXPECT_EQ(&state, &RenderWindow::inputState()) << "one record for the process";
    EXPECT_EQ(state.mouseX, 0);
    EXPECT_EQ(state.mouseY, 0);
    EXPECT_EQ(state.wheelDelta, 0.0f);
    EXPECT_FALSE(state.keyPressed || state.mouseButtonPressed);
    EXPECT_FALSE(state.leftButtonDown || state.middleButtonDown || state.rightButtonDown);
    EXPECT_EQ(state.keyDown.size(), 512u);
    EXPECT_TRUE(std::all_of(state.keyDown.begin(), state.keyDown.end(), [](uint8_t down) { return down == 0; }));
    EXPECT_TRUE(state.chars.empty());
    EXPECT_GE(state.chars.capacity(), 256u);
    EXPECT_TRUE(state.keyEvents.empty());
}

}  // namespace
}  // namespace qv
