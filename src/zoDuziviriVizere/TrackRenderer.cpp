#include "zoDuziviriVizere/TrackRenderer.h"

#include <algorithm>

namespace qv {

namespace semaphorenames {
const NameId Code_LedRed = "Code_LedRed";
const NameId Code_LedGreen = "Code_LedGreen";
const NameId Code_LedBlue = "Code_LedBlue";
const NameId Code_LedYellow = "Code_LedYellow";
const NameId Code_LedAlpha = "Code_LedAlpha";
}  // namespace semaphorenames

float semaphoreLedAlpha(int32_t level) {
    const int32_t last = static_cast<int32_t>(kSemaphoreAlphaByLevel.size()) - 1;
    return kSemaphoreAlphaByLevel[static_cast<size_t>(std::clamp(level, 0, last))];
}

}  // namespace qv
