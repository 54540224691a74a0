#pragma once
// Constants of the track renderer.

#include "qvCommon/NameId.h"

#include <array>
#include <cstdint>

namespace qv {

namespace semaphorenames {
// Lamps of a "Semaphore" material: 1.0 when lit, 0.0 when not.
extern const NameId Code_LedRed;
extern const NameId Code_LedGreen;
extern const NameId Code_LedBlue;
extern const NameId Code_LedYellow;
// Brightness of the lamps, from the light level.
extern const NameId Code_LedAlpha;
}  // namespace semaphorenames

// Brightness by light level 0 to 5.
inline constexpr std::array<float, 6> kSemaphoreAlphaByLevel{0.0f, 0.1f, 0.3f, 0.6f, 0.8f, 1.0f};

// Levels outside 0 to 5 count as the nearest level, so a bad level never reads past the table.
float semaphoreLedAlpha(int32_t level);

}  // namespace qv
