#pragma once
// The window the renderer presents to; so far only its process-wide input record.

#include "qvRenderer/WindowInputState.h"

namespace qv {

class RenderWindow {
public:
    // The same record whichever window it is asked through.
    static WindowInputState& inputState();
};

}  // namespace qv
