#include "qvRenderer/RenderWindow.h"

#include <gflags/gflags.h>

DEFINE_bool(stereo, false, "Enables stereo mode");
DEFINE_bool(triple, false, "Enables triple mode");
DEFINE_double(ipd_mm, 63.5, "IPD in millimeters used by -stereo to emulate VR eye separation");

namespace qv {
namespace {

WindowInputState makeEmptyInputState() {
    WindowInputState state;
    // Typing never allocates inside the window procedure.
    state.chars.reserve(256);
    return state;
}

WindowInputState gInputState = makeEmptyInputState();

}  // namespace

WindowInputState& RenderWindow::inputState() {
    return gInputState;
}

}  // namespace qv
