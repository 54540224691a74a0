#include "qvPlatformCore/GameModeSelectionClientCommunication.h"

#include <gflags/gflags.h>

#include <chrono>
#include <cstdint>

DEFINE_int32(opponent_count, -1, "overriding the UI to spawn as many AI opponents");

namespace qv {

// The low 32 bits of the tick count: enough for picks that only need to differ between runs.
std::mt19937 GameModeSelectionClientCommunication::random{
    static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};

}  // namespace qv
