#pragma once
// PlayerPrefsManager: the game's way into the progress it keeps across restarts — cash, owned
// cowboys and horses, the confirmed cowboy and horse with the horse's stats, and how far each
// mode is unlocked. Static functions only, no state of their own: each one reads or writes
// exactly one key of the key-value store, at once.
//
// Keys: "cash"; "Character<n>" and "Horse<n>" (lock state: 1 or absent = locked, anything else
// = owned); "SelectedCharacterIndex", "SelectedHorseIndex", "SelectedHorseHealth" (int32);
// "SelectedHorseSpeed", "SelectedHorseStamina" (float32); "Unlocked<Mode>Levels" (highest
// open 0-based level index). Every value reads as 0 when absent, except the lock states.
//
// Setters store exactly what they are given: no bounds on cash, no guard against lowering an
// unlocked level (callers that only raise a value compare first).
//
// The app installs the store it opened with useStore(); until then (and in tests that install
// nothing) a store living in this process's memory is used, and the log says so once.

#include <cstdint>

namespace tr {
class KeyValueStore;
}

namespace tr::game {

class PlayerPrefsManager {
  public:
    // Installs the store to use; null goes back to the in-memory one. Not owned.
    static void useStore(KeyValueStore* store);
    // The store in use.
    static KeyValueStore& store();

    static int32_t getCash();
    static void setCash(int32_t cash);

    static void unlockCharacter(int32_t charNo);
    // True while the cowboy is still locked.
    static bool getUnlockCharacterStatus(int32_t charNo);
    static void unlockHorse(int32_t horseNo);
    // True while the horse is still locked.
    static bool getunlockHorseStatus(int32_t horseNo);

    static void setSelectedCharacterIndex(int32_t charNo);
    static int32_t getSelectedCharacterIndex();
    static void setSelectedHorseIndex(int32_t horseNo);
    static int32_t getSelectedHorseIndex();
    static void setSelectedHorseHealth(int32_t health);
    static int32_t getSelectedHorseHealth();
    static void setSelectedHorseSpeed(float speed);
    static float getSelectedHorseSpeed();
    static void setSelectedHorseStamina(float stamina);
    static float getSelectedHorseStamina();

    static void setUnlockedTrainingLevels(int32_t LvlNo);
    static int32_t getUnlockedTrainingLevels();
    static void setUnlockedSimulationLevels(int32_t LvlNo);
    static int32_t getUnlockedSimulationLevels();
    static void setUnlockedShootingLevels(int32_t LvlNo);
    static int32_t getUnlockedShootingLevels();
    static void setUnlockedRacingLevels(int32_t LvlNo);
    static int32_t getUnlockedRacingLevels();
    static void setUnlockedBountyLevels(int32_t LvlNo);
    static int32_t getUnlockedBountyLevels();

  private:
    static inline KeyValueStore* store_ = nullptr;
};

}  // namespace tr::game
