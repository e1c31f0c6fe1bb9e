/*
 * Ties the string names of the level-play components to their C++ members, so that fields can be
 * set and methods run by name. Each chain names a type, gives Component as its base and pairs
 * strings with member pointers. registerLevelTypes is the one entry point visible outside; it
 * hands the same registry to three helpers, which keep no state of their own. The compiler checks
 * the member pointers but not the strings, so renaming a member leaves its string as it was, and
 * the odd spellings are part of the names.
 */
#include "level/level_types.h"

#include "level/check_point.h"
#include "level/death_zone.h"
#include "level/game_controller.h"
#include "level/level_manager.h"
#include "level/level_starter.h"
#include "level/message_syatem.h"
#include "level/player_controller.h"
#include "level/sub_menu_handler.h"
#include "level/time_controller.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/physics/collider.h"

namespace tr::game {

namespace {

// Binds the component that the menus, the rider and the level timer reach through
// GameController::instance. Restart, nextLevel, GameOver and others are also called directly in
// C++, so a changed signature affects those callers as well as the op.
void registerGameController(TypeRegistry& reg) {
    using G = GameController;
    // The other ops pass a member function pointer, from which the argument types can be deduced.
    // ShowAds is static, so its lambda ignores the object it is given and the argument kind,
    // ValueKind::Int, is spelled out by hand. std::get<int> throws if the value holds another
    // type, so the declared kind and the lambda must stay in step. An overload added to a bound
    // method would make &G::name ambiguous here.
    reg.type<G>("GameController")
        .base<Component>()
        .field("waypointArea", &G::waypointArea)
        .field("stateID", &G::stateID)
        .field("CallButton", &G::CallButton)
        .field("LvlText", &G::LvlText)
        .field("MessageSystemPrefab", &G::MessageSystemPrefab)
        .field("TrainingLevelsPrefabs", &G::TrainingLevelsPrefabs)
        .field("SimulationLevelsPrefabs", &G::SimulationLevelsPrefabs)
        .field("ShootingLevelsPrefabs", &G::ShootingLevelsPrefabs)
        .field("FreeModeLevelPrefab", &G::FreeModeLevelPrefab)
        .field("RacingLevelsPrefabs", &G::RacingLevelsPrefabs)
        .field("BountyLevelsPrefabs", &G::BountyLevelsPrefabs)
        .field("AiGoals", &G::AiGoals)
        .field("ThingsToEnableAfterSkip", &G::ThingsToEnableAfterSkip)
        .field("MaxDifferenceOfAgentFromPlayer", &G::MaxDifferenceOfAgentFromPlayer)
        .field("playerCamersObj", &G::playerCamersObj)
        .field("GamePausedMenuPrefab", &G::GamePausedMenuPrefab)
        .field("GameOverMenuPrefab", &G::GameOverMenuPrefab)
        .field("LevelCleardMenuPrefab", &G::LevelCleardMenuPrefab)
        .field("TimerText", &G::TimerText)
        .field("LapText", &G::LapText)
        .field("PosText", &G::PosText)
        .field("HitEffectPrefab", &G::HitEffectPrefab)
        .field("healthSlider", &G::healthSlider)
        .field("bloodEffect", &G::bloodEffect)
        .field("sliderHealthHorse", &G::sliderHealthHorse)
        .field("Players", &G::Players)
        .field("rider", &G::rider)
        .field("Horse", &G::Horse)
        .field("isdead", &G::isdead)
        .field("isdeadRider", &G::isdeadRider)
        .field("audiosrc", &G::audiosrc)
        .field("audiosrcforPanels", &G::audiosrcforPanels)
        .field("buttonSfx", &G::buttonSfx)
        .field("LevelClearSfx", &G::LevelClearSfx)
        .field("LevelFailSfx", &G::LevelFailSfx)
        .field("checkPointSfx", &G::checkPointSfx)
        .field("ShootingUnlockedPanel", &G::ShootingUnlockedPanel)
        .field("RacingUnlockedPanel", &G::RacingUnlockedPanel)
        .field("BountyUnlockedPanel", &G::BountyUnlockedPanel)
        .field("RidingUnlockedPanel", &G::RidingUnlockedPanel)
        .field("mblJoystick", &G::mblJoystick)
        .field("countDownPanel", &G::countDownPanel)
        .field("itemsToGiveOnAiDeadPrefabs", &G::itemsToGiveOnAiDeadPrefabs)
        .field("sliderOfHorseCatching", &G::sliderOfHorseCatching)
        .field("sliderOfCriminalHealth", &G::sliderOfCriminalHealth)
        .field("CatchedCriminalHealthDecreaseEffect", &G::CatchedCriminalHealthDecreaseEffect)
        .field("camNum", &G::camNum)
        .field("isAiming", &G::isAiming)
        .op("playButtonSfx", &G::playButtonSfx)
        .op("playLevelClearSfx", &G::playLevelClearSfx)
        .op("playLevelFailSfx", &G::playLevelFailSfx)
        .op("playCheckPointSfx", &G::playCheckPointSfx)
        .op("startTimer", &G::startTimer)
        .op("startCountDownForRacingLevel", &G::startCountDownForRacingLevel)
        .op("incrementLapAndCheckForPlayer", &G::incrementLapAndCheckForPlayer)
        .op("CountDownFinishedForRacingLevel", &G::CountDownFinishedForRacingLevel)
        .op("instantiateItem", &G::instantiateItem)
        .op("enableThingsAfterSkip", &G::enableThingsAfterSkip)
        .op("disableThings", &G::disableThings)
        .op("InvokePlayerIndicator", &G::InvokePlayerIndicator)
        .op("showOnlyPlayerIndicator", &G::showOnlyPlayerIndicator)
        .op("showOtherIndicator", &G::showOtherIndicator)
        .op("AddCash", &G::AddCash)
        .op("DeductCash", &G::DeductCash)
        .op("PauseGame", &G::PauseGame)
        .op("ResumeGame", &G::ResumeGame)
        .op("disablePlayeCameraAudioListener", &G::disablePlayeCameraAudioListener)
        .op("enablePlayeCameraAudioListener", &G::enablePlayeCameraAudioListener)
        .op("Restart", &G::Restart)
        .op("nextLevel", &G::nextLevel)
        .op("MainMenu", &G::MainMenu)
        .op("ShowAds", ValueKind::Int, [](G&, const Value& v) { G::ShowAds(std::get<int>(v)); })
        .op("raceFinishedByPlayer", &G::raceFinishedByPlayer)
        .op("GameOver", &G::GameOver)
        .op("LevelClear", &G::LevelClear)
        .op("callHorse", &G::callHorse)
        .op("mountedAfterCallingHorse", &G::mountedAfterCallingHorse)
        .op("HitEffect", &G::HitEffect)
        .op("Die", &G::Die)
        .op("horseDeath", &G::horseDeath)
        .op("setPlayerPosAfterDead", &G::setPlayerPosAfterDead)
        .op("ShowFPSCam", &G::ShowFPSCam)
        .op("ShowThirdPersonCam", &G::ShowThirdPersonCam)
        .op("CamButton", &G::CamButton)
        .op("setCurrentCam", &G::setCurrentCam)
        .op("whenAiming", &G::whenAiming)
        .op("whenNotAiming", &G::whenNotAiming)
        .op("disableAiming", &G::disableAiming)
        .op("stopInvoke", &G::stopInvoke)
        .op("shootButton2Func", &G::shootButton2Func)
        .op("enableEventsIfWagon", &G::enableEventsIfWagon)
        .op("disableEventsIfWagon", &G::disableEventsIfWagon);
}

// Some strings, such as ThingsToEnableAfterSkip and showOtherIndicator, occur on GameController
// too. Each chain binds them to its own class, so the same name on the two types means two
// separate members.
void registerLevelManager(TypeRegistry& reg) {
    using L = LevelManager;
    // levelNumber selects the rows of the level tables, so a new value changes more than a label:
    // 11 rides with the race tracker, 9 ends its intro first and shows its horse later, and 200
    // hides the timer display. The entries of freeRoamPosList are spawn choices, whose JSON form
    // is set by the PosSetting codec.
    reg.type<L>("LevelManager")
        .base<Component>()
        .field("levelNumber", &L::levelNumber)
        .field("showHorseIndicatorOnlytAfterSkip", &L::showHorseIndicatorOnlytAfterSkip)
        .field("racingLevelsLaps", &L::racingLevelsLaps)
        .field("riderPos", &L::riderPos)
        .field("horsePos", &L::horsePos)
        .field("ThingsToDisableWhenStart", &L::ThingsToDisableWhenStart)
        .field("ThingsToEnableAfterSkip", &L::ThingsToEnableAfterSkip)
        .field("TimeLine", &L::TimeLine)
        .field("TimeLine2", &L::TimeLine2)
        .field("MessageToShow", &L::MessageToShow)
        .field("MessageToShowTime", &L::MessageToShowTime)
        .field("checkPoint", &L::checkPoint)
        .field("healthMaxValue", &L::healthMaxValue)
        .field("healthDecreaseValue", &L::healthDecreaseValue)
        .field("RewardedCash", &L::RewardedCash)
        .field("targetCounter", &L::targetCounter)
        .field("eventsToCallAtStart", &L::eventsToCallAtStart)
        .field("eventsToCallAtRaceStart", &L::eventsToCallAtRaceStart)
        .field("raceStarted", &L::raceStarted)
        .field("finishLinesOfAiHorses", &L::finishLinesOfAiHorses)
        .field("freeRoamPosList", &L::freeRoamPosList)
        .field("missionGivers", &L::missionGivers)
        .field("eventForDefenseTutorial", &L::eventForDefenseTutorial)
        .field("firstCheckPointOfTutorial", &L::firstCheckPointOfTutorial)
        .field("multiplePrisnorsCounter", &L::multiplePrisnorsCounter)
        .field("lvlClearCalled", &L::lvlClearCalled)
        .field("defenseTutorialCalled", &L::defenseTutorialCalled)
        .op("skipButton", &L::skipButton)
        .op("startCountDown", &L::startCountDown)
        .op("startRace", &L::startRace)
        .op("startHorseMoving", &L::startHorseMoving)
        .op("dropAllItems", &L::dropAllItems)
        .op("onLevelClear", &L::onLevelClear)
        .op("callLevelClear", &L::callLevelClear)
        .op("callLevelClearForRacingMode", &L::callLevelClearForRacingMode)
        .op("callLevelFail", &L::callLevelFail)
        .op("levelFail", &L::levelFail)
        .op("showMessage", &L::showMessage)
        .op("targetIncrementerForLvl7", &L::targetIncrementerForLvl7)
        .op("enableCheckPointAfterCatchingMultiplePrisoners",
            &L::enableCheckPointAfterCatchingMultiplePrisoners)
        .op("stopTimer", &L::stopTimer)
        .op("showHorseHealth", &L::showHorseHealth)
        .op("hideHorseHealth", &L::hideHorseHealth)
        .op("showCriminalHealth", &L::showCriminalHealth)
        .op("showHorseNow", &L::showHorseNow)
        .op("showSecondTimeLine", &L::showSecondTimeLine)
        .op("skipSecondTImeLine", &L::skipSecondTImeLine)
        .op("removeIndicatorFromTemp", &L::removeIndicatorFromTemp)
        .op("showOnlyPlayerIndicator", &L::showOnlyPlayerIndicator)
        .op("showOtherIndicator", &L::showOtherIndicator)
        .op("enableAllMissionGivers", &L::enableAllMissionGivers)
        .op("disableAllMissionGivers", &L::disableAllMissionGivers)
        .op("defenseTutorial", &L::defenseTutorial)
        .op("showDefenseTutorial", &L::showDefenseTutorial)
        .op("showChangeWeaponTutorial", &L::showChangeWeaponTutorial)
        .op("showSprintTutorial", &L::showSprintTutorial)
        .op("equipItemTutorial", &L::equipItemTutorial);
}

// Groups the classes with few members, one independent chain for each. Private members such as
// MessageSyatem::hideRoutine_ and SubMenuHandler::showLoadingScreen cannot be named from here, so
// a helper has to become public before it can be bound.
void registerSmallTypes(TypeRegistry& reg) {
    // Setting totalTime alone does not start the countdown, since onUpdate stops early while
    // startTimer is false. Values given to colorblink and once1 before the display is enabled are
    // lost, because onEnable sets them to false and true; gameOverCalled is not reset there.
    // UpdateLevelTimer only writes the text and leaves totalTime alone. The string "turnon" is
    // also the one onUpdate passes to invokeRepeating, so the two must agree.
    reg.type<TimeController>("TimeController")
        .base<Component>()
        .field("totalTime", &TimeController::totalTime)
        .field("timerText", &TimeController::timerText)
        .field("colorblink", &TimeController::colorblink)
        .field("once1", &TimeController::once1)
        .field("gameOverCalled", &TimeController::gameOverCalled)
        .field("startTimer", &TimeController::startTimer)
        .op("UpdateLevelTimer", &TimeController::UpdateLevelTimer)
        .op("turnon", &TimeController::turnon);
    // Only data is bound here; a method of this class that should run by name would need an op as
    // well.
    reg.type<CheckPoint>("CheckPoint")
        .base<Component>()
        .field("waypointEvent", &CheckPoint::waypointEvent)
        .field("called", &CheckPoint::called);
    // The op's string carries the same capitals as the method, "POint" included. Correcting the
    // string alone still compiles, but a caller that uses the old one would no longer match it.
    reg.type<CheckPointController>("CheckPointController")
        .base<Component>()
        .field("CheckPointList", &CheckPointController::CheckPointList)
        .field("eventToInvokeWhenListIsEmpty", &CheckPointController::eventToInvokeWhenListIsEmpty)
        .field("called", &CheckPointController::called)
        .op("deleteCheckPOintAndCheckLevelClear",
            &CheckPointController::deleteCheckPOintAndCheckLevelClear);
    reg.type<LevelStarter>("LevelStarter")
        .base<Component>()
        .field("TimeLine", &LevelStarter::TimeLine)
        .field("ItsParent", &LevelStarter::ItsParent)
        .field("teleportPoint", &LevelStarter::teleportPoint)
        .field("ThingsToEnable", &LevelStarter::ThingsToEnable)
        .field("MessageToShow", &LevelStarter::MessageToShow)
        .field("MessageToShowTime", &LevelStarter::MessageToShowTime)
        .op("startLevel", &LevelStarter::startLevel);
    // The flag is bound beside the two ops, so it can also be set directly, without running either
    // of them.
    reg.type<DeathZone>("DeathZone")
        .base<Component>()
        .field("called", &DeathZone::called)
        .op("deathZoneCalled", &DeathZone::deathZoneCalled)
        .op("reserCalled", &DeathZone::reserCalled);
    // showMessage is not bound; code reaches it through the singleton or the free function of the
    // same name. hideMessage plays the hide state at once, while InvokeHideMsg starts a countdown
    // without stopping one already running, which showMessage does first.
    reg.type<MessageSyatem>("MessageSyatem")
        .base<Component>()
        .field("msgText", &MessageSyatem::msgText)
        .field("msgAnimator", &MessageSyatem::msgAnimator)
        .op("hideMessage", &MessageSyatem::hideMessage)
        .op("InvokeHideMsg", &MessageSyatem::InvokeHideMsg);
    // Resume, Restart, MainMenu and NextLevel destroy the object they run on, so nothing may rely
    // on the menu after them. NextLevel leads to GameController's nextLevel, which is bound with a
    // small n. If LoadingMenuPrefab stays null, the menu logs an error and goes on without a
    // loading screen.
    reg.type<SubMenuHandler>("SubMenuHandler")
        .base<Component>()
        .field("LoadingMenuPrefab", &SubMenuHandler::LoadingMenuPrefab)
        .op("Resume", &SubMenuHandler::Resume)
        .op("Restart", &SubMenuHandler::Restart)
        .op("MainMenu", &SubMenuHandler::MainMenu)
        .op("NextLevel", &SubMenuHandler::NextLevel)
        .op("openURL", &SubMenuHandler::openURL);
    // Each mode has its own op without arguments; the shared playFirstLevelOf(int) is private and
    // cannot be bound from here. A further mode needs a public method and a line in this chain.
    reg.type<UnlockedPanelController>("UnlockedPanelController")
        .base<Component>()
        .op("playFirstLevelOfRidingMode", &UnlockedPanelController::playFirstLevelOfRidingMode)
        .op("playFirstLevelOfShootingMode", &UnlockedPanelController::playFirstLevelOfShootingMode)
        .op("playFirstLevelOfRacingMode", &UnlockedPanelController::playFirstLevelOfRacingMode)
        .op("playFirstLevelOfBountyMode", &UnlockedPanelController::playFirstLevelOfBountyMode)
        .op("close", &UnlockedPanelController::close)
        .op("destroyAfterSeconds", &UnlockedPanelController::destroyAfterSeconds)
        .op("closingPanel", &UnlockedPanelController::closingPanel);
    // isRidingHorse flips isRiding whatever bool it is given, so two calls for one event cancel
    // out. gameOver takes a delay in seconds and schedules "callGameOver" by that string, which
    // must match the op; callGameOver itself ends the level at once. player_controller.h only
    // forward-declares CapsuleCollider, and collider.h supplies the full type for the field.
    reg.type<PlayerController>("PlayerController")
        .base<Component>()
        .field("PlayerUI", &PlayerController::PlayerUI)
        .field("eventsToCallAfterDie", &PlayerController::eventsToCallAfterDie)
        .field("capsuleCollider", &PlayerController::capsuleCollider)
        .field("isRiding", &PlayerController::isRiding)
        .op("isRidingHorse", &PlayerController::isRidingHorse)
        .op("gameOver", &PlayerController::gameOver)
        .op("callGameOver", &PlayerController::callGameOver)
        .op("disablePlayerUi", &PlayerController::disablePlayerUi)
        .op("enablePlayerUi", &PlayerController::enablePlayerUi)
        .op("levelClear", &PlayerController::levelClear)
        .op("swordRightSide", &PlayerController::swordRightSide);
}

}  // namespace

// The helpers have internal linkage, so a new level-play type gets registered only if its block is
// reached from here.
void registerLevelTypes(TypeRegistry& reg) {
    // None of the three calls uses a result of another; they share only the registry.
    registerGameController(reg);
    registerLevelManager(reg);
    registerSmallTypes(reg);
}

}  // namespace tr::game
