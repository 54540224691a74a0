#pragma once
// Constants of the UI bridge between the program's messages and the HTML user interface.

#include "qvCommon/CommunicationChannelQueue.h"

#include <cstdint>
#include <set>
#include <string>

namespace qv {

// The UI bridge compares startup_gamemode with this itself, every frame.
extern const std::string kUiPaintShopStartupMode;

// The InputAction values (UI up, down, left, right) whose state the bridge collects each frame.
extern const std::set<int32_t> uiDirectionActions;

// The UI bridge's input channel; only the bridge registers on it and drains it.
extern CommunicationChannelQueue ZefUiChannel;

}  // namespace qv
