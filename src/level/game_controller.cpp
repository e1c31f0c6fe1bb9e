/*
 * Builds a level run and carries it to its end. Creation makes the rider, then the level; either
 * step can refuse the run, which onStart() turns into stopped time and the failed menu. Later
 * calls reach the level through level_, which stays null in a mode that builds none. The chosen
 * mode and level live in statics of Constants, so they outlast a scene reload: nextLevel() changes
 * them, and the reloaded scene builds from them. Clearing a level follows one table of progress
 * rules per mode.
 */
#include "level/game_controller.h"

#include <fmt/format.h>

#include <array>

#include "core/constants.h"
#include "core/game_constants_and_enums.h"
#include "core/player_prefs_manager.h"
#include "level/level_links.h"
#include "level/level_manager.h"
#include "level/level_tables.h"
#include "level/message_syatem.h"
#include "level/time_controller.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/store/key_value_store.h"
#include "services/custom_analytics.h"
#include "services/zov_ad_caller.h"

namespace tr::game {

namespace {

constexpr int kTraining = 0, kSimulation = 1, kShooting = 2, kFreeRoam = 3, kRacing = 4,
              kBounty = 5;

// How clearing a level moves a mode's progress on, and which new mode it announces.
struct ModeProgress {
    int mode;
    int32_t (*getUnlocked)();
    void (*setUnlocked)(int32_t);
    int lastLevel;       // clearing this level (or any but the highest open one) opens nothing
    int unlockAlwaysTo;  // >= 0: a clear stores this, whatever was stored (Training)
    const char* flag;    // one-time flag of the announcement; null: none
    int announceAt;      // the unlocked value that announces; -1: every clear
    const Template* GameController::*panel;  // the announcing panel; null: only the flag
};

// Free roam has no row, so progressOf() gives null for it and a clear there stores no progress.
// The flag strings are keys in the player's store: changing one would make its announcement appear
// again on devices that have already shown it.
constexpr std::array<ModeProgress, 5> kModeProgress{{
    {kTraining, &PlayerPrefsManager::getUnlockedTrainingLevels,
     &PlayerPrefsManager::setUnlockedTrainingLevels, -1, 4, "getUnlockedTrainingLevels", -1,
     nullptr},
    {kSimulation, &PlayerPrefsManager::getUnlockedSimulationLevels,
     &PlayerPrefsManager::setUnlockedSimulationLevels, 11, -1, "getUnlockedSimulationLevels", 4,
     &GameController::ShootingUnlockedPanel},
    {kShooting, &PlayerPrefsManager::getUnlockedShootingLevels,
     &PlayerPrefsManager::setUnlockedShootingLevels, 6, -1, "getUnlockedShootingLevels", 4,
     &GameController::RacingUnlockedPanel},
    {kRacing, &PlayerPrefsManager::getUnlockedRacingLevels,
     &PlayerPrefsManager::setUnlockedRacingLevels, 5, -1, "getUnlockedRacingLevels", 3,
     &GameController::BountyUnlockedPanel},
    {kBounty, &PlayerPrefsManager::getUnlockedBountyLevels,
     &PlayerPrefsManager::setUnlockedBountyLevels, 4, -1, nullptr, -1, nullptr},
}};

const ModeProgress* progressOf(int mode) {
    for (const auto& p : kModeProgress)
        if (p.mode == mode) return &p;
    return nullptr;
}

// The mode that follows the last level of `mode`: 1 -> 2 -> 4 -> 5 -> 3.
int modeAfter(int mode) {
    switch (mode) {
        case kSimulation:
            return kShooting;
        case kShooting:
            return kRacing;
        case kRacing:
            return kBounty;
        case kBounty:
            return kFreeRoam;
        // nextLevel() handles training itself and asks only for modes that have a level list, so
        // its calls do not end up here.
        default:
            return mode;
    }
}

// Moves `what` to the position and rotation of `at`. A missing object is passed over silently, but
// a missing start point is logged, because the object then keeps its place from the scene or
// template.
void place(const Ref<SceneObject>& what, const Ref<SceneObject>& at, const char* label) {
    if (!what) return;
    if (!at) {
        tr::log().errorf("game controller: the level has no {} start point; {} stays where it is",
                         label, label);
        return;
    }
    what->transform().setPositionAndRotation(at->transform().position(),
                                             at->transform().rotation());
}

void setAllActive(const std::vector<Ref<SceneObject>>& list, bool on) {
    for (const auto& obj : list)
        if (obj) obj->setActive(on);
}

void playOnce(const Ref<AudioSource>& source, const std::string& clip) {
    if (source) source->playOneShot(clip);
}

// The text label of a label object: on its first child.
Text* firstChildText(const Ref<SceneObject>& label) {
    SceneObject* child = label ? label->child(0) : nullptr;
    return child ? child->getComponent<Text>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- building the run

void GameController::onCreate() {
    PlayerPrefsManager::store().setInt("isFirstTime", 1);
    if (SceneObject* music = world().findWithTag("BGMusic")) world().destroy(music);
    // Set before the rider and the level are built, so code that runs during their creation can
    // already reach this controller.
    instance = this;
    // A static keeps the value the last run left, so it is cleared here, before refuseRun() may
    // set it again.
    Constants::isGameOver = false;
    const int mode = Constants::ModeNumber, level = Constants::CurrentLevel;
    // Level indices count from 0: simulation 2 and 8 are the levels labelled 3 and 9.
    const bool noCallHorse =
        (mode == kTraining && level == 0) || (mode == kSimulation && (level == 2 || level == 8));
    if (noCallHorse && CallButton) CallButton->setActive(false);
    Constants::inMainMenu = false;
    if (!world().findWithTag("MessageSystem")) {
        if (MessageSystemPrefab)
            world().instantiate(*MessageSystemPrefab);
        else
            world().log().error("game controller: no message box, and no template to make one");
    }
    playerAndHorseSetting();
    // A run refused for its rider builds no level and reports no level start to analytics.
    if (!refused_) instantiateLevel();
}

// Sets up the horse's look, builds the rider, then applies the saved horse speed and health. A
// missing horse is logged and the run goes on; a missing rider refuses the run and returns before
// speed and health are applied.
void GameController::playerAndHorseSetting() {
    SceneObject* horse = Horse.get();
    if (!horse) world().log().error("game controller: the scene gives it no horse");
    if (horse)
        if (auto* materials = horse->getComponentInChildren<MaterialChanger>(true))
            materials->SetMaterialSet(Constants::selectedHorse);

    const int cowboy = Constants::selectedCharacter;
    // Both the index and the entry are checked, since a slot in the list may be null. With 4
    // riders, 0 to 3 pass and 4 is refused.
    if (cowboy < 0 || cowboy >= static_cast<int>(Players.size()) ||
        !Players[static_cast<size_t>(cowboy)]) {
        refuseRun(fmt::format("cowboy {} has no rider template (the scene has {})", cowboy,
                              Players.size()));
        return;
    }
    rider = world().instantiate(*Players[static_cast<size_t>(cowboy)]);
    if (!rider) {
        refuseRun(fmt::format("the rider template of cowboy {} could not be built", cowboy));
        return;
    }

    // The saved speed is added to the value the entry already has, so a second pass over the same
    // horse would add it twice.
    if (horse)
        if (auto* controller = horse->getComponent<HorseController>())
            if (HorseSpeed* gallop = controller->speed(0, 4))
                gallop->animationSpeed += PlayerPrefsManager::getSelectedHorseSpeed();

    // The saved health becomes both the maximum and the current value, so the bar starts full.
    if (healthSlider) {
        const auto health = static_cast<float>(PlayerPrefsManager::getSelectedHorseHealth());
        healthSlider->setRange(healthSlider->minValue, health);
        healthSlider->setValue(health);
    }
}

const std::vector<const Template*>* GameController::levelList(int mode) const {
    switch (mode) {
        case kSimulation:
            return &SimulationLevelsPrefabs;
        case kShooting:
            return &ShootingLevelsPrefabs;
        case kRacing:
            return &RacingLevelsPrefabs;
        case kBounty:
            return &BountyLevelsPrefabs;
        default:
            return nullptr;
    }
}

// Chooses a template by mode, builds it and checks that the result can be played. Training takes
// the first entry of its list whatever the level number, free roam has a single template, and the
// other level modes go by index.
void GameController::instantiateLevel() {
    const int mode = Constants::ModeNumber, level = Constants::CurrentLevel;
    const Template* levelTemplate = nullptr;
    bool builds = true;  // the mode is one that builds a level
    if (mode == kTraining) {
        if (TrainingLevelsPrefabs.empty()) return refuseRun("there is no Training level template");
        levelTemplate = TrainingLevelsPrefabs.front();
    } else if (mode == kFreeRoam) {
        levelTemplate = FreeModeLevelPrefab;
    } else if (const auto* list = levelList(mode)) {
        // The index counts from 0, so in a list of 12 levels 11 is the last and 12 is refused.
        if (level < 0 || level >= static_cast<int>(list->size()))
            return refuseRun(fmt::format("mode {} has no level {} (it has {} levels)", mode, level,
                                         list->size()));
        levelTemplate = (*list)[static_cast<size_t>(level)];
    } else {
        builds = false;  // any other mode number builds no level
    }
    if (builds && !levelTemplate)
        return refuseRun(fmt::format("mode {} level {} has no template", mode, level));

    if (levelTemplate) {
        SceneObject* built = world().instantiate(*levelTemplate);
        if (!built)
            return refuseRun(
                fmt::format("the level template '{}' could not be built", levelTemplate->name()));
        LevelManager* manager = LevelManager::instance.get();
        // The manager comes from a static, which could still point at one outside this level. It
        // counts only if it sits on the built object or somewhere below it.
        if (!manager || (&manager->object() != built && !manager->object().isChildOf(*built))) {
            // The level is taken out again so that a refused run does not leave one standing in
            // the scene.
            world().destroy(built);
            return refuseRun(
                fmt::format("the level template '{}' has no LevelManager", levelTemplate->name()));
        }
        // placeRiderAndHorse() picks from this list without testing it for emptiness, so that case
        // has to be stopped here.
        if (mode == kFreeRoam && manager->freeRoamPosList.empty()) {
            world().destroy(built);
            return refuseRun(
                fmt::format("the free-roam level '{}' has no spawn points", levelTemplate->name()));
        }
        // Set only after the checks above, so elsewhere a non-null level_ means a level that
        // passed them.
        level_ = manager;
    }
    // Modes that build no level get here too, while each refusal above has already returned.
    CustomAnalytics::LevelStart(mode, level);
}

// Logs the reason and marks the run, nothing more: the caller still has to return by itself.
// Stopping time and showing the menu wait for onStart(), which reads the mark.
void GameController::refuseRun(const std::string& why) {
    world().log().errorf(
        "game controller: the level cannot start: {}; it stays stopped behind the level-failed "
        "menu",
        why);
    refused_ = true;
    Constants::isGameOver = true;
}

void GameController::onStart() {
    ZOVAdCaller::showHideRectBanner(false);
    camNum = 1;
    // PauseGame(), GameOver() and LevelClear() set the scale to 0 and Restart() does not raise it,
    // so the new run has to do it.
    world().time().setTimeScale(1);
    // Levels count from 1 on the label; widened so that no index (a console may set any) wraps.
    if (LvlText)
        LvlText->text =
            "Lvl No. " + std::to_string(static_cast<int64_t>(Constants::CurrentLevel) + 1);
    // Comes after the scale was set to 1, so that a refused run ends up stopped. The early return
    // also skips placement, as there is no level to take start points from.
    if (refused_) {
        world().time().setTimeScale(0);
        if (GameOverMenuPrefab) world().instantiate(*GameOverMenuPrefab);
        return;
    }
    placeRiderAndHorse();
    if (MessageSyatem* box = MessageSyatem::instance.get(); box && box->msgText)
        box->msgText->text.clear();
}

void GameController::placeRiderAndHorse() {
    LevelManager* level = level_.get();
    if (!level) return;  // a mode that builds no level
    if (Constants::ModeNumber == kFreeRoam) {
        const auto& spawns = level->freeRoamPosList;
        const int pick = world().random().range(0, static_cast<int>(spawns.size()));
        // One draw serves both, so rider and horse start at the same spawn entry.
        const PosSetting& spawn = spawns[static_cast<size_t>(pick)];
        place(rider, spawn.riderPos, "rider");
        place(Horse, spawn.horsePos, "horse");
        return;
    }
    place(rider, level->riderPos, "rider");
    place(Horse, level->horsePos, "horse");
}

// ---------------------------------------------------------------- shared services

void GameController::playButtonSfx() {
    playOnce(audiosrc, buttonSfx);
}
void GameController::playLevelClearSfx() {
    playOnce(audiosrcforPanels, LevelClearSfx);
}
void GameController::playLevelFailSfx() {
    playOnce(audiosrcforPanels, LevelFailSfx);
}
void GameController::playCheckPointSfx() {
    playOnce(audiosrc, checkPointSfx);
}

// The display is switched on first and the timer looked up afterwards; without a timer the display
// still shows and the error is logged.
void GameController::startTimer() {
    if (TimerText) TimerText->setActive(true);
    if (TimeController* timer = TimeController::instance.get())
        timer->startTimer = true;
    else
        world().log().error("game controller: startTimer, and the scene has no level timer");
}

// Swaps the timer display for the lap label. The race itself starts later, in
// CountDownFinishedForRacingLevel().
void GameController::startCountDownForRacingLevel(int laps) {
    if (countDownPanel) countDownPanel->setActive(true);
    if (TimerText) TimerText->setActive(false);
    if (LapText) LapText->setActive(true);
    if (Text* label = firstChildText(LapText)) label->text = "Lap 1/" + std::to_string(laps);
}

// Counts nothing itself: the caller passes the lap to show. The total comes from the level in
// racing and from the bet race in free roam, where the link may be unset. Without a total the
// label keeps its text; lap 2 of 3 reads "Lap 2/3".
void GameController::incrementLapAndCheckForPlayer(int currentLap) {
    std::optional<int> total;
    if (Constants::ModeNumber == kRacing && level_)
        total = level_->racingLevelsLaps;
    else if (Constants::ModeNumber == kFreeRoam && LevelLinks::betRaceLaps)
        total = LevelLinks::betRaceLaps();
    if (!total) return;
    if (Text* label = firstChildText(LapText))
        label->text = fmt::format("Lap {}/{}", currentLap, *total);
}

void GameController::CountDownFinishedForRacingLevel() {
    if (countDownPanel) countDownPanel->setActive(false);
    const int mode = Constants::ModeNumber;
    // Simulation levels can hold a race as well and start it through the level, just like racing
    // ones. In free roam the race belongs to the bet, so the call goes through a link.
    if ((mode == kSimulation || mode == kRacing) && level_)
        level_->startRace();
    else if (mode == kFreeRoam)
        callLink(LevelLinks::betRaceStart);
}

glm::vec3 GameController::getRandomAiGoal() {
    if (AiGoals.empty()) {
        world().log().error("game controller: a destination was asked for, and AiGoals is empty");
        return transform().position();
    }
    const int pick = world().random().range(0, static_cast<int>(AiGoals.size()));
    const SceneObject* goal = AiGoals[static_cast<size_t>(pick)].get();
    // A goal whose object is gone is not drawn again: the caller gets the controller's own
    // position, as with an empty list.
    if (!goal) {
        world().log().errorf("game controller: AiGoals entry {} is gone", pick);
        return transform().position();
    }
    return goal->transform().position();
}

void GameController::instantiateItem(SceneObject* t) {
    if (!t || itemsToGiveOnAiDeadPrefabs.empty()) {
        world().log().error(t ? "game controller: no item templates to drop"
                              : "game controller: an item drop without a place");
        return;
    }
    const int pick = world().random().range(0, static_cast<int>(itemsToGiveOnAiDeadPrefabs.size()));
    if (const Template* item = itemsToGiveOnAiDeadPrefabs[static_cast<size_t>(pick)])
        world().instantiate(*item, t->transform().position(), t->transform().rotation());
    // Plays even when the chosen entry is null and no item was made.
    playCheckPointSfx();
}

void GameController::enableThingsAfterSkip() {
    if (playerCamersObj && rider)
        playerCamersObj->transform().setPositionAndRotation(rider->transform().position(),
                                                            rider->transform().rotation());
    setAllActive(ThingsToEnableAfterSkip, true);
    if (rider) rider->setActive(true);
    // Without a level, -1 is looked up. Where the table says the horse is shown later, it is left
    // as it is here.
    const int levelNumber = level_ ? level_->levelNumber : -1;
    if (Horse && !level_tables::showsHorseLater(levelNumber)) Horse->setActive(true);
}

void GameController::disableThings() {
    setAllActive(ThingsToEnableAfterSkip, false);
}

void GameController::InvokePlayerIndicator() {
    // The delayed call finds its method by this string, so the two must be renamed together.
    // GameOver() cancels it if the run fails first.
    invoke("showOnlyPlayerIndicator", 0.5f);
}

void GameController::showOnlyPlayerIndicator() {
    if (level_ && level_->showHorseIndicatorOnlytAfterSkip) showOnlyHorseMarkers(world());
}

void GameController::showOtherIndicator() {
    showAllMarkers(world());
}

void GameController::AddCash(int cashToAdd) {
    PlayerPrefsManager::setCash(PlayerPrefsManager::getCash() + cashToAdd);
}

void GameController::DeductCash(int cashToDeduct) {
    PlayerPrefsManager::setCash(PlayerPrefsManager::getCash() - cashToDeduct);
}

// ---------------------------------------------------------------- pause and menus

void GameController::PauseGame() {
    playButtonSfx();
    world().time().setTimeScale(0);
    if (GamePausedMenuPrefab) world().instantiate(*GamePausedMenuPrefab);
    ShowAds(static_cast<int>(AdLocation::LevelPause));
    ZOVAdCaller::showHideRectBanner(true);
}

void GameController::ResumeGame() {
    playButtonSfx();
    // Goes to a fixed 1; the scale from before the pause is not remembered.
    world().time().setTimeScale(1);
    ZOVAdCaller::showHideRectBanner(false);
}

SceneObject* GameController::cameraAudioObject() const {
    SceneObject* rig = playerCamersObj.get();
    SceneObject* first = rig ? rig->child(0) : nullptr;
    return first ? first->child(0) : nullptr;
}

void GameController::disablePlayeCameraAudioListener() {
    if (SceneObject* cam = cameraAudioObject())
        if (auto* listener = cam->getComponent<AudioListener>()) listener->setEnabled(false);
}

void GameController::enablePlayeCameraAudioListener() {
    if (SceneObject* cam = cameraAudioObject())
        if (auto* listener = cam->getComponent<AudioListener>()) listener->setEnabled(true);
}

void GameController::Restart() {
    playButtonSfx();
    // Reloading the active scene makes a new controller, which builds its run from Constants.
    // Whoever wants another level must therefore change the statics before this call, as
    // nextLevel() does.
    world().scenes().loadAsync(world().scenes().activeIndex());
}

// Training leads to simulation level 0. In a mode with a list, running past its end opens the next
// mode at level 0: with 12 simulation levels, 11 becomes 12, which is outside the list, so
// shooting level 0 follows. Free roam has no list and keeps its mode.
void GameController::nextLevel() {
    ++Constants::CurrentLevel;
    const int mode = Constants::ModeNumber;
    if (mode == kTraining) {
        Constants::CurrentLevel = 0;
        Constants::ModeNumber = kSimulation;
    } else if (const auto* list = levelList(mode)) {
        if (Constants::CurrentLevel >= static_cast<int>(list->size())) {
            Constants::CurrentLevel = 0;
            Constants::ModeNumber = modeAfter(mode);
        }
    }
    Restart();
}

void GameController::MainMenu() {
    ZOVAdCaller::showHideRectBanner(false);
    // The pause and end menus are shown with time stopped, so it is set running again before
    // leaving this scene.
    world().time().setTimeScale(1);
    playButtonSfx();
    world().scenes().loadAsync("MainMenu");
}

void GameController::ShowAds(int adLocation) {
    ZOVAdCaller::SetAdCall(AdType::Interstitial, static_cast<AdLocation>(adLocation), true);
}

// Marks the run as over but, unlike GameOver() and LevelClear(), leaves time running and shows no
// menu.
void GameController::raceFinishedByPlayer() {
    Constants::isGameOver = true;
}

// ---------------------------------------------------------------- the end of a run

void GameController::GameOver() {
    world().time().setTimeScale(0);
    Constants::isGameOver = true;
    isdead = false;
    isdeadRider = false;
    // Drops delayed calls still waiting, such as the one from InvokePlayerIndicator(), so that
    // they do not act on a run that has ended.
    cancelInvoke();
    if (GameOverMenuPrefab) world().instantiate(*GameOverMenuPrefab);
    if (Horse) Horse->setActive(false);
    CustomAnalytics::LevelFail(Constants::ModeNumber, Constants::CurrentLevel);
    ShowAds(static_cast<int>(AdLocation::LevelFail));
    ZOVAdCaller::showHideRectBanner(true);
}

namespace {

void unlockAfterClear(const ModeProgress& p) {
    if (p.unlockAlwaysTo >= 0) {
        p.setUnlocked(p.unlockAlwaysTo);
        return;
    }
    const int level = Constants::CurrentLevel;
    // Only the highest open level moves progress on. In simulation, clearing 3 with 3 stored
    // stores 4; replaying 2 with 4 stored changes nothing, and neither does clearing 11, the last.
    if (level == p.getUnlocked() && level != p.lastLevel) p.setUnlocked(level + 1);
}

// Announces the mode the clear has opened, once per device.
void announceNewMode(GameController& gc, const ModeProgress& p) {
    if (!p.flag) return;
    // Compares the value stored by the clear just before. A replay of an older level passes this
    // test too while the value stands, so it is the flag below that keeps the announcement to one.
    if (p.announceAt >= 0 && p.getUnlocked() != p.announceAt) return;
    KeyValueStore& store = PlayerPrefsManager::store();
    if (store.getInt(p.flag, 0) != 0) return;
    // Written whether or not a panel is set, so a mode without one still uses up its flag.
    store.setInt(p.flag, 1);
    if (p.panel)
        if (const Template* panel = gc.*p.panel) gc.world().instantiate(*panel);
}

}  // namespace

void GameController::LevelClear(int rewardedCash) {
    // Constants::CurrentLevel stays at the cleared level throughout this method, because both
    // progress and analytics read it. It moves on only in nextLevel().
    world().time().setTimeScale(0);
    Constants::isGameOver = true;
    const ModeProgress* progress = progressOf(Constants::ModeNumber);
    // Has to come before announceNewMode(), which reads the new value: clearing racing level 2 as
    // the highest open one stores 3, the number that announces bounty.
    if (progress) unlockAfterClear(*progress);
    if (TimeController* timer = TimeController::instance.get()) timer->startTimer = false;
    if (LevelCleardMenuPrefab) world().instantiate(*LevelCleardMenuPrefab);
    PlayerPrefsManager::setCash(PlayerPrefsManager::getCash() + rewardedCash);
    CustomAnalytics::LevelComplete(Constants::ModeNumber, Constants::CurrentLevel);
    if (progress) announceNewMode(*this, *progress);
    ShowAds(static_cast<int>(AdLocation::LevelClear));
    ZOVAdCaller::showHideRectBanner(true);
}

}  // namespace tr::game
