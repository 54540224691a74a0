#pragma once
// The AI road traffic. So far it holds the name of its settings data; the traffic system
// itself comes with the traffic settings schema.

#include <string_view>

namespace qv {

class TrafficManager {
public:
    // Resource name of the traffic settings message loaded at start-up.
    static constexpr std::string_view settingsResourceName = "traffic_settings";
};

}  // namespace qv
