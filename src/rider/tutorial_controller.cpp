/*
 * Turns requests for tutorial steps into event lists that run now or after a delay. Creation binds
 * five level links to this controller, and destruction clears those that are still its own. The
 * start picks one of two lists by level number. From then on a show function checks the level and
 * passes a step's name and delay to `invoke`, and the named step fires its list.
 */
#include "rider/tutorial_controller.h"

#include <functional>

#include "level/game_controller.h"
#include "level/level_links.h"
#include "level/level_manager.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr::game {

namespace {

// A level link bound to one controller; it knows its owner, so a controller that goes clears
// only the links that are still its own.
template <class... A>
struct TutorialLink {
    // The link holds a Ref and not a bare pointer, so a call made when the owner no longer
    // resolves does nothing.
    Ref<TutorialController> owner;
    void (TutorialController::*fn)(A...);
    void operator()(A... a) const {
        if (TutorialController* t = owner.get()) (t->*fn)(a...);
    }
};

// `A` is deduced from the link and from the method, and both must agree. A method taking a float
// therefore compiles only against a link of type `void(float)`.
template <class... A>
void install(std::function<void(A...)>& link, TutorialController& owner,
             void (TutorialController::*fn)(A...)) {
    link = TutorialLink<A...>{Ref<TutorialController>(&owner), fn};
}

template <class... A>
void uninstall(std::function<void(A...)>& link, const TutorialController& owner) {
    // `target` gives null for an empty link or one holding another kind of callable. The owner
    // test then tells two controllers apart: if B installed its links before A is destroyed, A
    // finds B as owner and leaves them alone.
    const auto* mine = link.template target<TutorialLink<A...>>();
    if (mine && mine->owner.get() == &owner) link = nullptr;
}

}  // namespace

void TutorialController::onCreate() {
    // The controller created last wins, both here and in the links installed below.
    instance = this;
    install(LevelLinks::tutorialAfterLevelIntro, *this, &TutorialController::afterSkipLevelIntro);
    install(LevelLinks::tutorialDefenseButtons, *this,
            &TutorialController::showplayerDefenseButtonsTutorial);
    install(LevelLinks::tutorialChangeWeapon, *this, &TutorialController::showChangeWeaponTutorial);
    install(LevelLinks::tutorialHorseSprint, *this, &TutorialController::showHorseSprintTutorial);
    install(LevelLinks::tutorialEquipItem, *this, &TutorialController::showEquipItemTutorial);
}

void TutorialController::onDestroy() {
    uninstall(LevelLinks::tutorialAfterLevelIntro, *this);
    uninstall(LevelLinks::tutorialDefenseButtons, *this);
    uninstall(LevelLinks::tutorialChangeWeapon, *this);
    uninstall(LevelLinks::tutorialHorseSprint, *this);
    uninstall(LevelLinks::tutorialEquipItem, *this);
}

void TutorialController::onStart() {
    LevelManager* level = LevelManager::instance.get();
    if (!level) {
        // The game controller has reported why this run has no level; no tutorial step runs.
        world().log().info("TutorialController: there is no level in this run; no start list runs");
        return;
    }
    if (level->levelNumber != 0) {
        eventsToCallAtStartIfNotTutorialLevel.invoke();
        return;
    }
    eventsToCallAtStart.invoke();
    // No level check is needed for this step, since only level 0 gets this far.
    invoke("showCameraMoveTutorial", 4);
}

// A run without a level counts as not being the tutorial, so the show functions ignore their
// requests there.
bool TutorialController::inTutorialLevel() const {
    const LevelManager* level = LevelManager::instance.get();
    return level && level->levelNumber == 0;
}

void TutorialController::showCameraMoveTutorial() {
    cameraMoveEvent.invoke();
}

void TutorialController::showPlayerMoveTutorial(float time) {
    // The level is checked when the step is asked for, not when it runs. The step is named by a
    // string the compiler does not check, so renaming the method means changing the string as
    // well.
    if (inTutorialLevel()) invoke("playerMoveTutorial", time);
}
void TutorialController::playerMoveTutorial() {
    playerMoveEvent.invoke();
}

void TutorialController::showplayerActionButtonsTutorial(float time) {
    if (inTutorialLevel()) invoke("playerActionButtonsTutorial", time);
}
void TutorialController::playerActionButtonsTutorial() {
    playerActionButtonsEvent.invoke();
}

void TutorialController::showplayerDefenseButtonsTutorial(float time) {
    if (inTutorialLevel()) invoke("playerDefenseButtonsTutorial", time);
}
void TutorialController::playerDefenseButtonsTutorial() {
    playerDefenseTutorialEvent.invoke();
}

void TutorialController::enableDefenseAi() {
    // There is no level number test here: whichever level is present gets the call.
    if (LevelManager* level = LevelManager::instance.get())
        level->defenseTutorial();
    else
        world().log().error("TutorialController: enableDefenseAi, and there is no level");
}

void TutorialController::showTargetLockTutorial(float time) {
    if (inTutorialLevel()) invoke("playerTargetLockTutorial", time);
}
void TutorialController::playerTargetLockTutorial() {
    playerTargetLockTutorialEvent.invoke();
}

void TutorialController::showChangeWeaponTutorial(float time) {
    if (inTutorialLevel()) invoke("playerChangeWeaponTutorial", time);
}
void TutorialController::playerChangeWeaponTutorial() {
    playerChangeWeaponTutorialEvent.invoke();
}

void TutorialController::showMountOnHorseTutorial(float time) {
    // Asking for the step does not set the flag; `disableMountOnHorseBoolean` does. Until then
    // each request schedules the step again.
    if (inTutorialLevel() && !isMountCalled) invoke("MountOnHorseTutorial", time);
}
void TutorialController::MountOnHorseTutorial() {
    mountOnHorseEvent.invoke();
}

void TutorialController::showHorseMoveTutorial(float time) {
    if (inTutorialLevel() && !isHorseMoveCalled) invoke("HorseMoveTutorial", time);
}
void TutorialController::HorseMoveTutorial() {
    horseMoveEvent.invoke();
}

void TutorialController::showHorseJumpTutorial(float time) {
    if (!inTutorialLevel() || showHorseMvTuto) return;
    // Set before the delay has passed, so a second request is dropped even while the first is
    // still waiting.
    showHorseMvTuto = true;
    invoke("HorseJumpTutorial", time);
}
void TutorialController::HorseJumpTutorial() {
    horseJumpEvent.invoke();
    // The level's own checkpoint chain goes on from its first tutorial checkpoint.
    LevelManager* level = LevelManager::instance.get();
    if (level && level->firstCheckPointOfTutorial)
        level->firstCheckPointOfTutorial->setActive(true);
    else
        world().log().error(
            "TutorialController: the jump step found no firstCheckPointOfTutorial to switch on");
}

void TutorialController::showHorseSprintTutorial(float time) {
    if (inTutorialLevel()) invoke("HorseSprintTutorial", time);
}
void TutorialController::HorseSprintTutorial() {
    horseSprintEvent.invoke();
}

void TutorialController::showEquipItemTutorial(int val) {
    if (!inTutorialLevel()) return;
    // Items get no delay: the matching list runs within the call.
    if (val != 0)
        equipItemEvent.invoke();
    else
        hideItemEvent.invoke();
}

void TutorialController::playerDead(float time) {
    invoke("gameOver", time);
}

void TutorialController::gameOver() {
    // The game controller is looked up when the delay ends, so one that went away after
    // `playerDead` is logged and not called.
    if (GameController* gc = GameController::instance.get())
        gc->GameOver();
    else
        world().log().error(
            "TutorialController: the game is over, and there is no game controller");
}

}  // namespace tr::game
