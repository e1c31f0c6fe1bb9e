// The progress facade: each function reads or writes exactly one key, with the documented
// defaults, and stores exactly what it is given.

#include "core/player_prefs_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store_test_support.h"

namespace tr::game {
namespace {

using P = PlayerPrefsManager;

// Runs the static progress facade against a real database file in a temporary directory and
// compares what it returns with the raw keys in the store. SetUp opens the file and installs it
// with useStore; the facade is given a plain pointer while the fixture keeps ownership, so the
// pointer is taken back before the store is closed. Reopening the same file shows what survives a
// restart, and removing it first gives an empty install. The last test does without the fixture,
// to see what the facade does when no store is installed.
class PlayerPrefs : public ::testing::Test {
  protected:
    void SetUp() override {
        KeyValueStoreOptions o;
        o.path = dir_ / "progress.db";
        store_ = KeyValueStore::open(o).store;
        // A failed assertion leaves SetUp here, so a null store is never installed.
        ASSERT_TRUE(store_);
        P::useStore(store_.get());
    }
    void TearDown() override { P::useStore(nullptr); }
    // Closes and reopens the file, as a restart of the app would.
    void restart() {
        // Order matters: the facade lets go of the store before reset() destroys it, and the file
        // is closed before SetUp opens it again.
        P::useStore(nullptr);
        store_.reset();
        SetUp();
    }
    // Starts over on a new install: no file at all.
    void reinstall() {
        P::useStore(nullptr);
        store_.reset();
        // The file is removed only after the store on it has been closed.
        std::filesystem::remove(dir_ / "progress.db");
        SetUp();
    }
    KeyValueStore& store() { return *store_; }

    // Declared before store_, so it is destroyed after it: the store closes while its directory
    // object still exists.
    testing::TempDir dir_;
    std::unique_ptr<KeyValueStore> store_;
};

TEST_F(PlayerPrefs, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(P::getCash(), 0);
    // True means locked here, despite the getter's name. A missing key reads as locked, even for
    // index 0.
    EXPECT_TRUE(P::getUnlockCharacterStatus(0));
    EXPECT_TRUE(P::getUnlockCharacterStatus(5));
    EXPECT_TRUE(P::getunlockHorseStatus(0));
    EXPECT_EQ(P::getSelectedCharacterIndex(), 0);
    EXPECT_EQ(P::getSelectedHorseIndex(), 0);
    EXPECT_EQ(P::getSelectedHorseHealth(), 0);
    EXPECT_EQ(P::getSelectedHorseSpeed(), 0.0f);
    EXPECT_EQ(P::getSelectedHorseStamina(), 0.0f);
    EXPECT_EQ(P::getUnlockedTrainingLevels(), 0);
    EXPECT_EQ(P::getUnlockedSimulationLevels(), 0);
    EXPECT_EQ(P::getUnlockedShootingLevels(), 0);
    EXPECT_EQ(P::getUnlockedRacingLevels(), 0);
    EXPECT_EQ(P::getUnlockedBountyLevels(), 0);
    EXPECT_EQ(store().size(), 0u) << "reading writes nothing";
}

TEST_F(PlayerPrefs, LockStateReadsLockedOnlyForOneOrAbsent) {
    struct Case {
        std::optional<int32_t> stored;
        bool locked;
    };
    // Only 1 and a missing key lock. Every other number tried, negative ones included, reads as
    // unlocked.
    const std::vector<Case> cases = {
        {std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}, {1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        // Each case needs an empty store, or the values of the case before would still be there.
        reinstall();
        if (c.stored) {
            store().setInt("Character7", *c.stored);
            store().setInt("Horse7", *c.stored);
        }
        EXPECT_EQ(P::getUnlockCharacterStatus(7), c.locked);
        EXPECT_EQ(P::getunlockHorseStatus(7), c.locked);
    }
}

TEST_F(PlayerPrefs, UnlockWritesZeroUnderItsOwnKey) {
    P::unlockCharacter(5);
    EXPECT_FALSE(P::getUnlockCharacterStatus(5));
    // The fallback of 99 tells a stored 0 from a missing key.
    EXPECT_EQ(store().getInt("Character5", 99), 0);
    EXPECT_TRUE(P::getUnlockCharacterStatus(4)) << "the neighbours stay locked";
    EXPECT_TRUE(P::getunlockHorseStatus(5)) << "cowboys and horses are separate";
    P::unlockHorse(12);
    EXPECT_EQ(store().getInt("Horse12", 99), 0);
    EXPECT_FALSE(P::getunlockHorseStatus(12));
    P::unlockCharacter(-3);  // the index is written as given, in decimal
    EXPECT_EQ(store().getInt("Character-3", 99), 0);
    restart();
    EXPECT_FALSE(P::getUnlockCharacterStatus(5));
    EXPECT_FALSE(P::getunlockHorseStatus(12));
}

// Each value would give another answer if it were converted: the text "0" would unlock, 12.0 would
// read as 12 cash and 3 as a speed of 3.
TEST_F(PlayerPrefs, StoredValueOfAnotherTypeReadsAsTheDefault) {
    store().setString("Character1", "0");
    store().setFloat("cash", 12.0f);
    store().setInt("SelectedHorseSpeed", 3);
    EXPECT_TRUE(P::getUnlockCharacterStatus(1));
    EXPECT_EQ(P::getCash(), 0);
    EXPECT_EQ(P::getSelectedHorseSpeed(), 0.0f);
}

TEST_F(PlayerPrefs, EachValueHasItsKeyAndIsStoredAsGiven) {
    struct IntCase {
        const char* key;
        std::function<void(int32_t)> set;
        std::function<int32_t()> get;
    };
    const std::vector<IntCase> ints = {
        {"cash", P::setCash, P::getCash},
        {"SelectedCharacterIndex", P::setSelectedCharacterIndex, P::getSelectedCharacterIndex},
        {"SelectedHorseIndex", P::setSelectedHorseIndex, P::getSelectedHorseIndex},
        {"SelectedHorseHealth", P::setSelectedHorseHealth, P::getSelectedHorseHealth},
        {"UnlockedTrainingLevels", P::setUnlockedTrainingLevels, P::getUnlockedTrainingLevels},
        {"UnlockedSimulationLevels", P::setUnlockedSimulationLevels,
         P::getUnlockedSimulationLevels},
        {"UnlockedShootingLevels", P::setUnlockedShootingLevels, P::getUnlockedShootingLevels},
        {"UnlockedRacingLevels", P::setUnlockedRacingLevels, P::getUnlockedRacingLevels},
        {"UnlockedBountyLevels", P::setUnlockedBountyLevels, P::getUnlockedBountyLevels},
    };
    int32_t v = 3;
    for (const auto& c : ints) {
        // Values run from 4 to 12, a different one for each key, so two functions sharing a key or
        // swapped keys cannot pass unseen. The raw read below checks the key's spelling as well.
        c.set(++v);
        EXPECT_EQ(c.get(), v) << c.key;
        EXPECT_EQ(store().getInt(c.key, -1), v) << c.key;
    }
    struct FloatCase {
        const char* key;
        std::function<void(float)> set;
        std::function<float()> get;
    };
    const std::vector<FloatCase> floats = {
        {"SelectedHorseSpeed", P::setSelectedHorseSpeed, P::getSelectedHorseSpeed},
        {"SelectedHorseStamina", P::setSelectedHorseStamina, P::getSelectedHorseStamina},
    };
    float f = 0.5f;
    for (const auto& c : floats) {
        // Gives 1.75 and then 3.0. Both are exact in binary, so comparing with plain equality is
        // sound.
        c.set(f += 1.25f);
        EXPECT_EQ(c.get(), f) << c.key;
        EXPECT_EQ(store().getFloat(c.key, -1.0f), f) << c.key;
    }
    // Nine integers and two floats make 11 keys; a misspelt or extra key would change the count.
    EXPECT_EQ(store().size(), ints.size() + floats.size()) << "one key each, nothing else";
    restart();
    // Starting again from 3 replays the same numbers in the same order.
    v = 3;
    for (const auto& c : ints) EXPECT_EQ(c.get(), ++v) << c.key << " after a restart";
}

TEST_F(PlayerPrefs, CashHasNoBoundsAndLevelsCanBeLowered) {
    // Cash is not clamped, so a caller that must not go below zero has to check for itself.
    P::setCash(-40);
    EXPECT_EQ(P::getCash(), -40);
    P::setCash(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(P::getCash(), std::numeric_limits<int32_t>::min());
    P::setUnlockedRacingLevels(4);
    // The setter overwrites and does not keep the highest value, so a caller can take levels away.
    P::setUnlockedRacingLevels(2);
    EXPECT_EQ(P::getUnlockedRacingLevels(), 2);
    restart();
    EXPECT_EQ(P::getUnlockedRacingLevels(), 2);
}

TEST(PlayerPrefsWithoutStore, UsesAProcessStoreAndSaysSoOnce) {
    P::useStore(nullptr);
    log().clear();
    KeyValueStore* first = &P::store();
    P::setCash(12);
    EXPECT_EQ(P::getCash(), 12);
    EXPECT_EQ(&P::store(), first);
    EXPECT_FALSE(first->persistent());
    // At most one, not exactly one: an earlier test in the same process may already have used up
    // the message.
    EXPECT_LE(log().count("no progress store installed"), 1);
    log().clear();
    P::getCash();
    EXPECT_EQ(log().count("no progress store installed"), 0) << "said once per run";
    // The fallback store lives on after this test, so the cash is put back to 0.
    P::setCash(0);
}

}  // namespace
}  // namespace tr::game
