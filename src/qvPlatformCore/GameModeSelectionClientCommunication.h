#pragma once
// UI commands of the mode-selection screen. So far it holds the free-roam names and its
// random engine; the handler comes with the message channels.

#include <random>
#include <string_view>

namespace qv {

class GameModeSelectionClientCommunication {
public:
    // Event and track names given to every scene of a free-roam season started here.
    static constexpr std::string_view freeRoamEventName = "Cruise";
    static constexpr std::string_view freeRoamTrackName = "Eifel";

    // Uniform picks of the handler (random AI cars, random indices). Seeded from the steady
    // clock at start; drawn on the UI thread only.
    static std::mt19937 random;
};

}  // namespace qv
