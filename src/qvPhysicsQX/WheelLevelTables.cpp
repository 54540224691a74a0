#include "qvPhysicsQX/WheelLevelTables.h"

#include <algorithm>

namespace qv {

int32_t lookupLevel(std::span<const LevelRange> table, float value) {
    for (const LevelRange& range : table) {
        if (range.lower < value && value <= range.upper) return range.level;
    }
    return 0;
}

int32_t highestWheelLevel(std::span<const float, 3> secondTableReadings,
                          std::span<const float, 3> firstTableReadings) {
    int32_t level = 0;
    for (float reading : secondTableReadings) level = std::max(level, lookupLevel(kSecondLevelTable, reading));
    for (float reading : firstTableReadings) level = std::max(level, lookupLevel(kFirstLevelTable, reading));
    return level;
}

}  // namespace qv
