#pragma once
// UI commands that start a single-player or multiplayer game. So far it holds the season it
// starts; the handler comes with the message channels. The multiplayer server's address is
// the flag multiplayer_server_address.

#include <string_view>

namespace qv {

class GameModeCommunication {
public:
    // Season definition run by a single-player request, relative to the content roots.
    static constexpr std::string_view singleplayerSeasonPath =
        "content/tracks/brands_hatch/game_modes/race_weekend_layout_1.seasondefinition";
};

}  // namespace qv
