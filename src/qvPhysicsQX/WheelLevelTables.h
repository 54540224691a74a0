#pragma once
// The two level tables of the physics car: a reading falls into at most one range of a
// table and gets that range's level; per wheel the car reports the highest level of its
// readings.

#include <array>
#include <cstdint>
#include <limits>
#include <span>

namespace qv {

struct LevelRange {
    float lower;  // exclusive
    float upper;  // inclusive
    int32_t level;
};

inline constexpr std::array<LevelRange, 4> kFirstLevelTable = {{
    {0.05f, 0.2f, 1},
    {0.2f, 0.35f, 2},
    {0.35f, 0.45f, 3},
    {0.45f, std::numeric_limits<float>::max(), 4},
}};

inline constexpr std::array<LevelRange, 4> kSecondLevelTable = {{
    {2.3f, 2.95f, 1},
    {1.5f, 2.3f, 2},
    {0.6f, 1.5f, 3},
    {0.0f, 0.6f, 4},
}};

// The level of the first range holding the value; 0 when none does (NaN included).
int32_t lookupLevel(std::span<const LevelRange> table, float value);

// The highest level, from 0, of three readings in the second table and three in the first.
// Readings kept as percentages must be divided by 100 first.
int32_t highestWheelLevel(std::span<const float, 3> secondTableReadings,
                          std::span<const float, 3> firstTableReadings);

}  // namespace qv
