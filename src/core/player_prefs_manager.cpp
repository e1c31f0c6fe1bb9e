/*
 * Maps each piece of saved progress to a key and passes it straight to the store in use, with no
 * copy kept here. The accessors go through store(), which picks the installed store or, without
 * one, a fallback built on first need. Getters supply the default for an absent key, so a fresh
 * store reads as locked characters and horses, no cash and level index 0. The getter and setter of
 * a value must agree on key and type.
 */
#include "core/player_prefs_manager.h"

#include <memory>
#include <string>

#include "platform/kernel/log.h"
#include "platform/store/key_value_store.h"

namespace tr::game {

namespace {

constexpr int32_t kLocked = 1;
constexpr int32_t kOwned = 0;

KeyValueStore& processStore() {
    // Built by the first call alone, so the log line appears once and later calls share the same
    // values, even if another store was installed in between.
    static std::unique_ptr<KeyValueStore> memory = [] {
        log().info("no progress store installed; progress is kept in memory for this run only");
        return KeyValueStore::openInMemory();
    }();
    return *memory;
}

std::string characterKey(int32_t charNo) {
    return "Character" + std::to_string(charNo);
}
std::string horseKey(int32_t horseNo) {
    return "Horse" + std::to_string(horseNo);
}

}  // namespace

void PlayerPrefsManager::useStore(KeyValueStore* store) {
    // Only the pointer changes: values already written to the previous store are not carried over,
    // so install before the first read or write. The store must outlive its use here, or be
    // replaced first.
    store_ = store;
}

KeyValueStore& PlayerPrefsManager::store() {
    return store_ ? *store_ : processStore();
}

int32_t PlayerPrefsManager::getCash() {
    return store().getInt("cash", 0);
}
void PlayerPrefsManager::setCash(int32_t cash) {
    store().setInt("cash", cash);
}

void PlayerPrefsManager::unlockCharacter(int32_t charNo) {
    store().setInt(characterKey(charNo), kOwned);
}
bool PlayerPrefsManager::getUnlockCharacterStatus(int32_t charNo) {
    // With no "Character2" key the default 1 makes this true; after unlockCharacter(2) the key
    // holds 0 and it turns false.
    return store().getInt(characterKey(charNo), kLocked) == kLocked;
}
void PlayerPrefsManager::unlockHorse(int32_t horseNo) {
    store().setInt(horseKey(horseNo), kOwned);
}
bool PlayerPrefsManager::getunlockHorseStatus(int32_t horseNo) {
    return store().getInt(horseKey(horseNo), kLocked) == kLocked;
}

void PlayerPrefsManager::setSelectedCharacterIndex(int32_t charNo) {
    store().setInt("SelectedCharacterIndex", charNo);
}
int32_t PlayerPrefsManager::getSelectedCharacterIndex() {
    // An absent key gives the same 0 as a stored choice of index 0, so callers cannot tell the two
    // apart.
    return store().getInt("SelectedCharacterIndex", 0);
}
void PlayerPrefsManager::setSelectedHorseIndex(int32_t horseNo) {
    store().setInt("SelectedHorseIndex", horseNo);
}
int32_t PlayerPrefsManager::getSelectedHorseIndex() {
    return store().getInt("SelectedHorseIndex", 0);
}
void PlayerPrefsManager::setSelectedHorseHealth(int32_t health) {
    store().setInt("SelectedHorseHealth", health);
}
int32_t PlayerPrefsManager::getSelectedHorseHealth() {
    return store().getInt("SelectedHorseHealth", 0);
}
void PlayerPrefsManager::setSelectedHorseSpeed(float speed) {
    store().setFloat("SelectedHorseSpeed", speed);
}
float PlayerPrefsManager::getSelectedHorseSpeed() {
    return store().getFloat("SelectedHorseSpeed", 0.0f);
}
void PlayerPrefsManager::setSelectedHorseStamina(float stamina) {
    store().setFloat("SelectedHorseStamina", stamina);
}
float PlayerPrefsManager::getSelectedHorseStamina() {
    return store().getFloat("SelectedHorseStamina", 0.0f);
}

void PlayerPrefsManager::setUnlockedTrainingLevels(int32_t LvlNo) {
    store().setInt("UnlockedTrainingLevels", LvlNo);
}
int32_t PlayerPrefsManager::getUnlockedTrainingLevels() {
    // Index 0 leaves just the first level open, 2 the first three.
    return store().getInt("UnlockedTrainingLevels", 0);
}
void PlayerPrefsManager::setUnlockedSimulationLevels(int32_t LvlNo) {
    store().setInt("UnlockedSimulationLevels", LvlNo);
}
int32_t PlayerPrefsManager::getUnlockedSimulationLevels() {
    return store().getInt("UnlockedSimulationLevels", 0);
}
void PlayerPrefsManager::setUnlockedShootingLevels(int32_t LvlNo) {
    store().setInt("UnlockedShootingLevels", LvlNo);
}
int32_t PlayerPrefsManager::getUnlockedShootingLevels() {
    return store().getInt("UnlockedShootingLevels", 0);
}
void PlayerPrefsManager::setUnlockedRacingLevels(int32_t LvlNo) {
    store().setInt("UnlockedRacingLevels", LvlNo);
}
int32_t PlayerPrefsManager::getUnlockedRacingLevels() {
    return store().getInt("UnlockedRacingLevels", 0);
}
void PlayerPrefsManager::setUnlockedBountyLevels(int32_t LvlNo) {
    store().setInt("UnlockedBountyLevels", LvlNo);
}
int32_t PlayerPrefsManager::getUnlockedBountyLevels() {
    return store().getInt("UnlockedBountyLevels", 0);
}

}  // namespace tr::game
