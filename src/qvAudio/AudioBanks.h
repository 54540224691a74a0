#pragma once
// The banks the audio manager loads on its own, each with the owner identifier it records
// for its reference to the bank; the identifiers are generated at start, anew every run.

#include "qvCommon/Guid.h"

#include <array>
#include <optional>
#include <string_view>

namespace qv {

// Name of the audio settings message in the user data store.
inline constexpr std::u16string_view kAudioSettingsName = u"audio";

struct BuiltInAudioBank {
    std::string_view path;
    Guid owner;
};

const std::array<BuiltInAudioBank, 4>& builtInAudioBanks();

// The owner of a built-in bank by its exact path; none for any other bank.
std::optional<Guid> builtInAudioBankOwner(std::string_view path);

}  // namespace qv
