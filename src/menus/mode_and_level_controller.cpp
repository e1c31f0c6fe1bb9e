/*
 * Everything here is driven by one table with a row per level-based mode, so the five lists share
 * the same code. Building the mode menu turns saved progress into lock overlays, and opening a
 * mode reads those overlays back. fillList then records the mode in Constants and unlocks level
 * buttons, and LevelButton relies on both: the stored mode picks the container and the button's
 * active face decides whether the level may start. Screen changes play a fade or clear the message
 * box first and do their work in a routine after a wait.
 */
#include "menus/mode_and_level_controller.h"

#include <array>

#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "menus/menu_support.h"
#include "platform/kernel/world.h"
#include "platform/packages/ui_effects.h"

namespace tr::game {

using menus::clearMessageBox;
using menus::showMessage;

namespace {
constexpr float kToLevelList = 0.5f;
constexpr float kToModeMenu = 0.6f;
constexpr float kToGameplay = 0.7f;
constexpr float kToPreviousScreen = 0.8f;
constexpr float kLockedMessageSeconds = 1.2f;
}  // namespace

// Holds pointers to members, not objects, so one static table serves any controller: a row is
// applied to the current one with this->*.
struct ModeAndLevelController::ModeList {
    const char* name;
    int modeNumber;
    Ref<SceneObject> ModeAndLevelController::*panel;
    Ref<SceneObject> ModeAndLevelController::*levels;
    int32_t (*unlocked)();
    // The mode's entry in the mode menu, with its lock overlay; null for Training.
    Ref<SceneObject> ModeAndLevelController::*modeButton;
    // The saved value that opens this mode, and the value it must reach.
    int32_t (*opensFrom)();
    // Compared with >=. Simulation needs 3 from the Training value, so 2 keeps it locked and 3 or
    // 4 opens it.
    int32_t opensAt;
    const char* lockedMessage;
};

namespace {
using C = ModeAndLevelController;
using P = PlayerPrefsManager;
// A row's position and its mode number part ways after Shooting: Racing sits at position 3 with
// mode 4, Bounty at position 4 with mode 5. Mode 3 is Free roam, which has no levels and so no
// row.
const std::array<C::ModeList, 5>& modeLists() {
    static const std::array<C::ModeList, 5> lists{{
        {"Training", 0, &C::TrainingLevelParent, &C::TrainingLevels, &P::getUnlockedTrainingLevels,
         nullptr, nullptr, 0, ""},
        {"Simulation", 1, &C::SimulationLevelParent, &C::SimulationLevels,
         &P::getUnlockedSimulationLevels, &C::SimulationMode, &P::getUnlockedTrainingLevels, 3,
         "It is locked. "},
        {"Shooting", 2, &C::ShootingLevelParent, &C::ShootingLevels, &P::getUnlockedShootingLevels,
         &C::ShootingMode, &P::getUnlockedSimulationLevels, 4, "It is locked."},
        {"Racing", 4, &C::RacingLevelParent, &C::RacingLevels, &P::getUnlockedRacingLevels,
         &C::RacingMode, &P::getUnlockedShootingLevels, 4, "It is locked."},
        {"Bounty", 5, &C::BountyLevelParent, &C::BountyLevels, &P::getUnlockedBountyLevels,
         &C::BountyMode, &P::getUnlockedRacingLevels, 3, "It is locked."},
    }};
    return lists;
}

void setActiveIfSet(const Ref<SceneObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}
}  // namespace

// Takes a table position from 0 to 4, not a mode number, and does not check the range.
const ModeAndLevelController::ModeList& ModeAndLevelController::list(int i) const {
    return modeLists()[static_cast<size_t>(i)];
}

// Goes from a stored mode number to its row: 4 gives Racing, while 3 gives null, which callers
// must handle.
const ModeAndLevelController::ModeList* ModeAndLevelController::listForMode(int modeNumber) const {
    for (const ModeList& l : modeLists())
        if (l.modeNumber == modeNumber) return &l;
    return nullptr;
}

void ModeAndLevelController::onStart() {
    disableAllLevelsAndShowModeMenu();
}

// --- the mode menu ---

void ModeAndLevelController::disableAllLevelsAndShowModeMenu() {
    menus::playFade(*this, FadeAnimator, "fadeOut");
    for (const ModeList& l : modeLists()) setActiveIfSet(this->*l.panel, false);
    setActiveIfSet(ModesMenuObj, true);
    for (const ModeList& l : modeLists()) {
        // Training's row has null pointers for its button and its opensFrom, and using either
        // would be undefined behaviour, so this test must come first.
        if (!l.modeButton) continue;
        setModeLock(this->*l.modeButton, l.name, l.opensFrom() >= l.opensAt);
    }
}

void ModeAndLevelController::setModeLock(const Ref<SceneObject>& modeButton, const char* what,
                                         bool unlocked) {
    const std::string label = std::string(what) + " mode button";
    // The overlay is the stored result of the lock rule: modeLocked later reads it and does not
    // look at the saved progress again.
    if (SceneObject* overlay = menus::childOrLog(*this, modeButton.get(), 1, label + " lock"))
        overlay->setActive(!unlocked);
    // An unset button has already been logged by childOrLog above, so this returns without a
    // second line.
    if (!modeButton) return;
    if (auto* shine = modeButton->getComponent<ShineEffect>())
        shine->setEnabled(unlocked);
    else
        world().log().errorf("ModeAndLevelController on '{}': {} '{}' has no ShineEffect",
                             object().name(), label, modeButton->path());
}

bool ModeAndLevelController::modeLocked(const Ref<SceneObject>& modeButton, const char* what) {
    // Reflects the last setModeLock call; progress made since then counts only once the mode menu
    // is built again.
    SceneObject* overlay =
        menus::childOrLog(*this, modeButton.get(), 1, std::string(what) + " mode button lock");
    // Without its overlay the entry cannot tell whether it is open; it stays shut.
    return !overlay || overlay->activeSelf();
}

// --- opening a level list ---

void ModeAndLevelController::showTrainingLevels() {
    openList(0);
}
void ModeAndLevelController::showSimulationLevels() {
    openList(1);
}
void ModeAndLevelController::showShootingLevels() {
    openList(2);
}
void ModeAndLevelController::showRacingLevels() {
    openList(3);
}
void ModeAndLevelController::showBountyLevels() {
    openList(4);
}

void ModeAndLevelController::openList(int i) {
    const ModeList& l = list(i);
    playButtonSfx();
    // A refused press still gets its sound, but no fade and no routine, so the mode menu stays in
    // place. Training has no button pointer and skips the test.
    if (l.modeButton && modeLocked(this->*l.modeButton, l.name)) {
        showMessage(*this, l.lockedMessage, kLockedMessageSeconds);
        return;
    }
    menus::playFade(*this, FadeAnimator, "fadeIn");
    startRoutine(showLevels1(i));
    clearMessageBox(*this);
}

Routine ModeAndLevelController::showLevels1(int i) {
    // The list is swapped only after the "fadeIn" has had its time, and fillList then plays
    // "fadeOut" to reveal it.
    co_await WaitSeconds{kToLevelList};
    fillList(i);
}

// --- filling a level list ---

void ModeAndLevelController::disableAllAndShowTrainingLevels() {
    fillList(0);
}
void ModeAndLevelController::disableAllAndShowSimulationLevels() {
    fillList(1);
}
void ModeAndLevelController::disableAllAndShowShootingLevels() {
    fillList(2);
}
void ModeAndLevelController::disableAllAndShowRacingLevels() {
    fillList(3);
}
void ModeAndLevelController::disableAllAndShowBountyLevels() {
    fillList(4);
}

void ModeAndLevelController::fillList(int i) {
    const ModeList& l = list(i);
    // LevelButton finds its container through this value, so it must be set before a level button
    // can be pressed.
    Constants::ModeNumber = l.modeNumber;
    menus::playFade(*this, FadeAnimator, "fadeOut");
    // list and modeLists refer to the same static table, so comparing addresses singles out the
    // chosen row; its panel goes on and the others off in one pass.
    for (const ModeList& other : modeLists()) setActiveIfSet(this->*other.panel, &other == &l);
    setActiveIfSet(ModesMenuObj, false);

    const Ref<SceneObject>& levels = this->*l.levels;
    const std::string what = std::string(l.name) + " level buttons";
    // The saved value is read again at every step, as the progress may move under us.
    for (int index = 0; index <= l.unlocked(); ++index) {
        // The bound is inclusive: a saved value of 2 unlocks buttons 0, 1 and 2. The loop only
        // unlocks, so later buttons keep the locked look they were laid out with.
        SceneObject* button = menus::childOrLog(*this, levels.get(), index, what);
        // Stops at the first missing button, which gives one log line instead of one for each
        // remaining level.
        if (!button) break;
        SceneObject* face = menus::childOrLog(*this, button, 0, "unlocked face");
        SceneObject* lock = menus::childOrLog(*this, button, 1, "lock face");
        if (face) face->setActive(true);
        if (lock) lock->setActive(false);
    }
}

// --- choosing a level ---

void ModeAndLevelController::LevelButton(int MyLvlNo) {
    playButtonSfx();
    // The button passes only its number; with mode 4 stored, number 2 means child 2 of
    // RacingLevels.
    const ModeList* l = listForMode(Constants::ModeNumber);
    if (!l) return;  // Free roam (or a mode without levels): nothing to choose
    SceneObject* button = menus::childOrLog(*this, (this->*l->levels).get(), MyLvlNo,
                                            std::string(l->name) + " level button");
    SceneObject* face = button ? menus::childOrLog(*this, button, 0, "unlocked face") : nullptr;
    // A missing button or face counts as locked, so a gap in the scene refuses the level.
    if (!face || !face->activeSelf()) {
        showMessage(*this, "It is locked.", kLockedMessageSeconds);
        return;
    }
    // Set after the lock test, so a refused press leaves the earlier level in place.
    Constants::CurrentLevel = MyLvlNo;
    clearMessageBox(*this);
    startRoutine(loadNextScene());
}

// Starts level 0 of mode 0 directly, with no need for a filled list or a lock test.
void ModeAndLevelController::playTrainingLevel() {
    Constants::ModeNumber = 0;
    Constants::CurrentLevel = 0;
    clearMessageBox(*this);
    startRoutine(loadNextScene());
}

void ModeAndLevelController::freeRoamMode() {
    // Only the mode changes; CurrentLevel keeps whatever it held.
    Constants::ModeNumber = 3;
    clearMessageBox(*this);
    startRoutine(loadNextScene());
}

// Receives no arguments: the choice travels in Constants, so callers must write it before starting
// this routine.
Routine ModeAndLevelController::loadNextScene() {
    co_await WaitSeconds{kToGameplay};
    menus::createLoadingScreen(*this, loadingMenuPrefab);
    world().scenes().loadAsync(nextSceneName);
}

// --- going back ---

void ModeAndLevelController::Back() {
    playButtonSfx();
    menus::playFade(*this, FadeAnimator, "fadeIn");
    startRoutine(Back1());
}

Routine ModeAndLevelController::Back1() {
    co_await WaitSeconds{kToModeMenu};
    // Rebuilds the whole mode menu, which hides the open list and works out the locks from the
    // saved values again.
    disableAllLevelsAndShowModeMenu();
}

void ModeAndLevelController::loadPrevScene() {
    playButtonSfx();
    menus::playFade(*this, FadeAnimator, "fadeIn");
    clearMessageBox(*this);
    startRoutine(loadPrevScene1());
}

// Leaves for previousSceneName, unlike Back1, which stays in this scene and only changes panels.
Routine ModeAndLevelController::loadPrevScene1() {
    co_await WaitSeconds{kToPreviousScreen};
    menus::createLoadingScreen(*this, loadingMenuPrefab);
    world().scenes().loadAsync(previousSceneName);
}

void ModeAndLevelController::playButtonSfx() {
    menus::playOnce(*this, audiosrc, buttonSfx);
}

}  // namespace tr::game
