#pragma once
// The audio manager: banks, buses, listener and the sounds of the game and the menus.

#include "qvCommon/Guid.h"

namespace qv {

class AudioManager {
public:
    // Identifiers passed with the game's sound banks when they are loaded; new every run.
    static const Guid environmentBankId;  // "content/sfx/environment.bank"
    static const Guid damageBankId;       // "content/sfx/damage.bank"
    static const Guid freeRoamBankId;     // "content/sfx/free_roam.bank"
};

}  // namespace qv
