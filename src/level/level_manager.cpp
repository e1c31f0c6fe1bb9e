/*
 * Runs a level from intro to outcome, largely by handing work to the game controller, the timer
 * and the installed links. onCreate publishes the instance; onStart fills the horse's health bar
 * and, for some level numbers, ends the intro at once through skipButton, which also applies the
 * time limit. Clearing goes through onLevelClear or straight to the clear calls, failing through
 * callLevelFail. Delayed steps are invoked by method name, so renaming such a method means
 * changing its string too.
 */
#include "level/level_manager.h"

#include "level/game_controller.h"
#include "level/level_links.h"
#include "level/level_tables.h"
#include "level/message_syatem.h"
#include "level/player_controller.h"
#include "level/time_controller.h"
#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/minimap.h"
#include "platform/packages/offscreen_indicator.h"
#include "platform/packages/rider_controller.h"

namespace tr::game {

namespace {

using level_tables::StartStep;

// The game controller, or null after one log line naming what needed it.
GameController* controller(const char* who) {
    GameController* gc = GameController::instance.get();
    if (!gc)
        tr::log().errorf("level manager: {} needs the game controller, and there is none", who);
    return gc;
}

void setActive(const Ref<SceneObject>& obj, bool on) {
    if (SceneObject* o = obj.get()) o->setActive(on);
}

void setAllActive(const std::vector<Ref<SceneObject>>& list, bool on) {
    for (const auto& obj : list) setActive(obj, on);
}

}  // namespace

// Indicator and minimap are looked up separately, so a world with just one of them still has that
// one switched.
void showOnlyHorseMarkers(World& world) {
    if (auto* indicator = world.findObjectOfType<OffscreenIndicator>())
        indicator->ShowOnlyTag("HorseIndicator");
    if (auto* map = world.findObjectOfType<Minimap>()) map->ShowOnlyPlayerHorse();
}

void showAllMarkers(World& world) {
    if (auto* indicator = world.findObjectOfType<OffscreenIndicator>()) indicator->ShowAll();
    if (auto* map = world.findObjectOfType<Minimap>()) map->ShowAll();
}

void LevelManager::onCreate() {
    instance = this;
    // The number is tested first, so levels without a race tracker do not log a missing
    // controller. On levels 11 and 27 to 32 the tracker goes on here; enableAllMissionGivers
    // switches it off.
    if (level_tables::hasRaceTracker(levelNumber))
        if (GameController* gc = controller("the race tracker"); gc && gc->Horse)
            callLink(LevelLinks::raceTracker, *gc->Horse, true);
}

void LevelManager::onStart() {
    // On levels 0, 9 and 38 the skip runs before ThingsToDisableWhenStart is applied, so an object
    // also listed in ThingsToEnableAfterSkip ends up inactive. With the start steps further down
    // the skip comes later, and such an object ends up active.
    if (level_tables::skipsIntroFirst(levelNumber)) {
        skipButton();
        invoke("dropAllItems", 0.3f);
    }
    // GameController::HitEffect takes healthDecreaseValue off this bar, so the defaults of 3 and 1
    // give three hits to zero.
    if (GameController* gc = controller("the horse health bar"); gc && gc->healthSlider) {
        gc->healthSlider->setRange(0, static_cast<float>(healthMaxValue));
        gc->healthSlider->setValue(static_cast<float>(healthMaxValue));
    }
    setAllActive(ThingsToDisableWhenStart, false);
    switch (level_tables::startStep(levelNumber)) {
        case StartStep::Skip:
            skipButton();
            break;
        case StartStep::SkipThenStartHorseMoving:
            skipButton();
            invoke("startHorseMoving", 2);
            break;
        case StartStep::None:
            break;
    }
    eventsToCallAtStart.invoke();
}

void LevelManager::skipButton() {
    GameController* gc = controller("the intro's end");
    if (gc) gc->playButtonSfx();
    setActive(TimeLine, false);
    if (gc) gc->enableThingsAfterSkip();
    TimeController* timer = TimeController::instance.get();
    // This total stays for levels without a limit, whose timer is not started here. Level 5
    // replaces 240 with 120 and starts the timer; level 1 keeps 240.
    if (timer) timer->totalTime = 240;
    setAllActive(ThingsToEnableAfterSkip, true);
    if (showHorseIndicatorOnlytAfterSkip && gc) gc->InvokePlayerIndicator();
    if (auto limit = level_tables::timeLimit(levelNumber)) {
        if (timer) timer->totalTime = *limit;
        if (gc) gc->startTimer();
    } else if (level_tables::hidesTimer(levelNumber) && gc) {
        setActive(gc->TimerText, false);
    }
    if (levelNumber != 0) callLink(LevelLinks::tutorialAfterLevelIntro);
    game::showMessage(MessageToShow, MessageToShowTime);
}

void LevelManager::startCountDown() {
    if (GameController* gc = controller("startCountDown"))
        gc->startCountDownForRacingLevel(racingLevelsLaps);
}

// Does what startHorseMoving does, but first asks for the riders' places to be shown.
void LevelManager::startRace() {
    callLink(LevelLinks::raceStartShowingPositions);
    raceStarted = true;
    eventsToCallAtRaceStart.invoke();
}

void LevelManager::startHorseMoving() {
    raceStarted = true;
    eventsToCallAtRaceStart.invoke();
}

void LevelManager::dropAllItems() {
    GameController* gc = controller("dropAllItems");
    if (!gc || !gc->rider) return;
    if (auto* inventory = gc->rider->getComponentInChildren<RiderInventory>(true))
        inventory->DestroyAllItems();
}

// Sound and message come at once, the clear itself after the delay. A second call queues a second
// clear, which lvlClearCalled turns away.
void LevelManager::onLevelClear(int delay) {
    if (GameController* gc = controller("onLevelClear")) gc->playLevelClearSfx();
    if (auto message = level_tables::clearMessage(levelNumber))
        game::showMessage(std::string(message->text), message->seconds);
    invoke("callLevelClear", static_cast<float>(delay));
}

void LevelManager::callLevelClear() {
    if (lvlClearCalled) return;
    lvlClearCalled = true;
    if (GameController* gc = controller("callLevelClear")) gc->LevelClear(RewardedCash);
}

// Shares lvlClearCalled with callLevelClear: whichever runs first passes on its reward and the
// other then does nothing, so one level is not rewarded twice.
void LevelManager::callLevelClearForRacingMode(int reward) {
    if (lvlClearCalled) return;
    lvlClearCalled = true;
    if (GameController* gc = controller("callLevelClearForRacingMode")) gc->LevelClear(reward);
}

void LevelManager::callLevelFail(float time) {
    invoke("levelFail", time);
}

// callLevelFail reaches this by name after its delay. The timer flag is lowered before GameOver
// runs, and even when there is no controller.
void LevelManager::levelFail() {
    if (TimeController* timer = TimeController::instance.get()) timer->startTimer = false;
    if (GameController* gc = controller("levelFail")) gc->GameOver();
}

void LevelManager::showMessage(const std::string& msg) {
    game::showMessage(msg, 3);
}

void LevelManager::targetIncrementerForLvl7() {
    ++targetCounter;
}

void LevelManager::enableCheckPointAfterCatchingMultiplePrisoners() {
    ++multiplePrisnorsCounter;
    if (multiplePrisnorsCounter > 1) setActive(checkPoint, true);
}

void LevelManager::stopTimer() {
    if (GameController* gc = controller("stopTimer")) setActive(gc->TimerText, false);
}

void LevelManager::showHorseHealth() {
    if (GameController* gc = controller("showHorseHealth")) setActive(gc->sliderHealthHorse, true);
}

void LevelManager::hideHorseHealth() {
    if (GameController* gc = controller("hideHorseHealth")) setActive(gc->sliderHealthHorse, false);
}

void LevelManager::showCriminalHealth() {
    if (GameController* gc = controller("showCriminalHealth"); gc && gc->sliderOfCriminalHealth)
        gc->sliderOfCriminalHealth->object().setActive(true);
}

void LevelManager::showHorseNow() {
    if (GameController* gc = controller("showHorseNow")) setActive(gc->Horse, true);
}

// Hides just the entries tagged HudMenu, while skipSecondTImeLine activates the whole list, so an
// entry that was off for another reason comes on there as well.
void LevelManager::showSecondTimeLine() {
    setActive(TimeLine2, true);
    if (GameController* gc = controller("showSecondTimeLine"))
        for (const auto& obj : gc->ThingsToEnableAfterSkip)
            if (obj && obj->compareTag("HudMenu")) obj->setActive(false);
    if (PlayerController* player = PlayerController::instance.get()) player->disablePlayerUi();
}

void LevelManager::skipSecondTImeLine() {
    GameController* gc = controller("skipSecondTImeLine");
    if (gc) gc->playButtonSfx();
    setActive(TimeLine2, false);
    if (gc) setAllActive(gc->ThingsToEnableAfterSkip, true);
    if (PlayerController* player = PlayerController::instance.get()) player->enablePlayerUi();
    if (auto message = level_tables::secondTimeLineMessage(levelNumber))
        game::showMessage(std::string(message->text), message->seconds);
}

void LevelManager::removeIndicatorFromTemp(SceneObject* t) {
    if (auto* indicator = world().findObjectOfType<OffscreenIndicator>())
        indicator->RemoveTemporaryTarget(t);
}

void LevelManager::showOnlyPlayerIndicator() {
    showOnlyHorseMarkers(world());
}

void LevelManager::showOtherIndicator() {
    showAllMarkers(world());
}

// Also switches the race tracker off on the player's horse; disableAllMissionGivers leaves the
// tracker as it is.
void LevelManager::enableAllMissionGivers() {
    if (GameController* gc = controller("enableAllMissionGivers"); gc && gc->Horse)
        callLink(LevelLinks::raceTracker, *gc->Horse, false);
    setAllActive(missionGivers, true);
}

void LevelManager::disableAllMissionGivers() {
    setAllActive(missionGivers, false);
}

// Lowering the flag lets showDefenseTutorial show its buttons again; until then, repeated calls to
// it are ignored.
void LevelManager::defenseTutorial() {
    eventForDefenseTutorial.invoke();
    defenseTutorialCalled = false;
}

void LevelManager::showDefenseTutorial() {
    if (defenseTutorialCalled) return;
    defenseTutorialCalled = true;
    callLink(LevelLinks::tutorialDefenseButtons, 0.0f);
}

void LevelManager::showChangeWeaponTutorial() {
    callLink(LevelLinks::tutorialChangeWeapon, 1.5f);
}

void LevelManager::showSprintTutorial() {
    callLink(LevelLinks::tutorialHorseSprint, 0.1f);
}

void LevelManager::equipItemTutorial(int val) {
    callLink(LevelLinks::tutorialEquipItem, val);
}

void LevelManager::onUpdate() {
    if (levelNumber == 7 && targetCounter == 6) {
        targetCounter = 110;  // parked, so that the clear is asked for once
        onLevelClear(3);
    }
    // This path skips the sound and message of onLevelClear, and lvlClearCalled keeps a second
    // press from clearing again.
    if (world().input().qaKeyDown("L")) callLevelClear();
}

}  // namespace tr::game
