#pragma once
// Keyboard, mouse and text input of the window, as its messages leave it; the message pump
// starts a new input frame and the client hands a copy to the input manager.

#include <array>
#include <cstdint>
#include <vector>

namespace qv {

struct WindowInputState {
    int32_t mouseX = 0;  // client pixels; 0, 0 after the pointer left the window
    int32_t mouseY = 0;
    int32_t mouseDeltaX = 0;  // change during the last pump
    int32_t mouseDeltaY = 0;
    float mouseXNormalized = 0.0f;  // -1 at the left edge .. 1 at the right edge
    float wheelDelta = 0.0f;        // notches of the last wheel rotation of the frame
    bool mouseButtonPressed = false;
    bool keyPressed = false;
    // By virtual-key code; the mouse buttons sit at their codes 1, 2, 4, 5 and 6.
    std::array<uint8_t, 512> keyDown{};
    std::vector<int32_t> chars;      // UTF-16 code units typed this frame, 127 for Delete
    std::vector<int32_t> keyEvents;  // virtual-key codes of every press and release this frame
    bool leftButtonDown = false;
    bool middleButtonDown = false;
    bool rightButtonDown = false;
};

}  // namespace qv
