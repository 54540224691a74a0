#pragma once
// Constants of the game window.

#include <string>

namespace qv {

// Record names of the player's video settings: headset and stereo modes keep their own.
extern const std::string kVideoSettingsRecordName;
extern const std::string kVrVideoSettingsRecordName;

// The record name for the given vr and stereo flag values.
const std::string& videoSettingsRecordNameFor(bool vr, bool stereo);

// The record name of this run: chosen from the flags vr and stereo on first use, then kept.
const std::string& getVideoSettingsName();

}  // namespace qv
