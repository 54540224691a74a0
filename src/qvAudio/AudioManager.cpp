#include "qvAudio/AudioManager.h"

#include <gflags/gflags.h>

DEFINE_bool(no_audio, false, "Disable audio bank loading");

namespace qv {

const Guid AudioManager::environmentBankId = Guid::generate();
const Guid AudioManager::damageBankId = Guid::generate();
const Guid AudioManager::freeRoamBankId = Guid::generate();

}  // namespace qv
