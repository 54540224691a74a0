#pragma once
// What limits an AI car's corridor or speed at a point: the source of a constraint.

#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

enum class ConstraintSource : int32_t {
    initialValue = 0,
    trackLimit = 1,
    upcomingTrackLimit = 2,
    wall = 3,
    upcomingWall = 4,
    engagedOpponent = 5,
    opponentPredicted = 6,
    opponentAttack = 7,
    playerOpponent = 8,
    pitlane = 9,
    requiredGap = 10,
};

// Display names, indexed by the source's value.
inline constexpr std::array<std::string_view, 11> kConstraintSourceNames = {
    "InitialValue",      "TrackLimit",     "UpcomingTrackLimit", "Wall",    "UpcomingWall", "EngagedOpponent",
    "OpponentPredicted", "OpponentAttack", "PlayerOpponent",     "Pitlane", "RequiredGap",
};

// The source's name; empty for a value outside the enumeration (e.g. read from a recording).
constexpr std::string_view constraintSourceName(ConstraintSource source) {
    const auto index = static_cast<int32_t>(source);
    if (index < 0 || index >= static_cast<int32_t>(kConstraintSourceNames.size())) return {};
    return kConstraintSourceNames[static_cast<size_t>(index)];
}

}  // namespace qv
