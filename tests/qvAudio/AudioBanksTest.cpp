#include "qvAudio/AudioBanks.h"
#include "qvAudio/AudioManager.h"

#include <gtest/gtest.h>

#include <set>

namespace qv {
namespace {

TEST(AudioBanks, EachBuiltInBankHasItsOwnOwner) {
    std::set<Guid> owners;
    for (const BuiltInAudioBank& bank : builtInAudioBanks()) {
        SCOPED_TRACE(bank.path);
        EXPECT_FALSE(bank.owner.isEmpty());
        owners.insert(bank.owner);
        EXPECT_EQ(builtInAudioBankOwner(bank.path), bank.owner);
    }
    EXPECT_EQ(owners.size(), 4u);
    EXPECT_EQ(builtInAudioBankOwner("content/sfx/gui.bank"), builtInAudioBanks()[2].owner);
}

TEST(AudioBanks, OtherBanksHaveNoBuiltInOwner) {
    for (const char* path : {"content/sfx/cars.bank", "content/sfx/GUI.bank", "content/sfx/gui.bank ", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(builtInAudioBankOwner(path), std::nullopt);
    }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(AudioManagerBanks, GameBanksHaveDistinctIdentifiers) {
    std::set<Guid> ids{AudioManager::environmentBankId, AudioManager::damageBankId, AudioManager::freeRoamBankId};
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_FALSE(ids.count(Guid{}));
}

}  // namespace
}  // namespace qv
