#include "qvAudio/AudioBanks.h"

namespace qv {
namespace {

const std::array<BuiltInAudioBank, 4> kBuiltInBanks = {{
    {"content/sfx/master_bank.strings.bank", Guid::generate()},
    {"content/sfx/master_bank.bank", Guid::generate()},
    {"content/sfx/gui.bank", Guid::generate()},
    {"content/sfx/traffic_cars.bank", Guid::generate()},
}};

}  // namespace

const std::array<BuiltInAudioBank, 4>& builtInAudioBanks() {
    return kBuiltInBanks;
}

std::optional<Guid> builtInAudioBankOwner(std::string_view path) {
    for (const BuiltInAudioBank& bank : kBuiltInBanks) {
        if (bank.path == path) return bank.owner;
    }
    return std::nullopt;
}

}  // namespace qv
