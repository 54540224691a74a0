// The UI bridge: binds the program's messages to the HTML user interface.
#include "zoDuziviriVizere/ZefUi.h"

#include <gflags/gflags.h>

// Registered for tools that still set it; nothing reads it.
DEFINE_bool(ambrel, false, "menu with ambrel");

namespace qv {

const std::string kUiPaintShopStartupMode = "paintshop";

// InputAction_UI_Up, InputAction_UI_Down, InputAction_UI_Left, InputAction_UI_Right.
const std::set<int32_t> uiDirectionActions{510, 511, 512, 513};

CommunicationChannelQueue ZefUiChannel("ZefUiChannel");

}  // namespace qv
