/*
 * Makes the racing and mission components known to the type registry by name and connects level
 * play to them. Each component is listed with its fields and the operations that can be called by
 * name. The links are function slots in LevelLinks, filled here with lambdas that look up the
 * current race or mission when they are called, so they can be installed before one exists.
 * registerRacingTypes does both jobs, and installRacingLinks can refill the slots alone.
 */
#include "racing/racing_types.h"

#include <optional>

#include "level/level_links.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/packages/horse_controller.h"
#include "racing/car.h"
#include "racing/race_bets.h"
#include "racing/race_manager.h"
#include "racing/race_rider.h"
#include "racing/simple_mission.h"

namespace tr::game {

namespace {

// The strings are the registered names and the member pointers the code behind them. Renaming a
// C++ member leaves its string alone, while changing a string breaks whatever refers to the old
// name, so odd spellings have to stay.
void registerRace(TypeRegistry& reg) {
    // GetCarPosition, GetDistance and passCheckpoint are not registered; they take arguments or
    // return values and are called from C++.
    reg.type<Car>("Car")
        .base<Component>()
        .field("isPlayer", &Car::isPlayer)
        .field("MyPos", &Car::MyPos)
        .field("currentLap", &Car::currentLap)
        .field("PosText", &Car::PosText)
        .field("currentWaypoint", &Car::currentWaypoint)
        .field("lastWaypoint", &Car::lastWaypoint)
        .field("nbWaypoint", &Car::nbWaypoint)
        .field("cpt_waypoint", &Car::cpt_waypoint)
        .field("positonText", &Car::positonText)
        .field("totalCars", &Car::totalCars)
        .field("reward", &Car::reward)
        .op("startShowingPosition", &Car::startShowingPosition)
        .op("ManualUpdate", &Car::ManualUpdate)
        .op("callLevelClear", &Car::callLevelClear)
        .op("Initialize", &Car::Initialize);
    // startShowingPositions is not an operation here; it is reached through BetRace::startRace and
    // the raceStartShowingPositions link.
    reg.type<RaceManager>("RaceManager")
        .base<Component>()
        .field("totalWayPoints", &RaceManager::totalWayPoints)
        .field("lastWaypoint", &RaceManager::lastWaypoint)
        .field("allCars", &RaceManager::allCars)
        .field("carOrder", &RaceManager::carOrder)
        .field("enentToInvokeWhenRaceFinishes", &RaceManager::enentToInvokeWhenRaceFinishes)
        .op("raceFinishes", &RaceManager::raceFinishes)
        .op("disableLapAndPositionShowing", &RaceManager::disableLapAndPositionShowing)
        .op("ObjToDestroy", &RaceManager::ObjToDestroy)
        .op("enableAllMissionGivers", &RaceManager::enableAllMissionGivers)
        .op("ManualUpdate", &RaceManager::ManualUpdate);
    // "ee" is also the string enableObjectAfterSeconds passes to invoke, so the two must change
    // together.
    reg.type<EnableObjectAfterTime>("EnableObjectAfterTime")
        .base<Component>()
        .field("objToDisable", &EnableObjectAfterTime::objToDisable)
        .field("objToEnable", &EnableObjectAfterTime::objToEnable)
        .op("startRace", &EnableObjectAfterTime::startRace)
        .op("enableObjectAfterSeconds", &EnableObjectAfterTime::enableObjectAfterSeconds)
        .op("ee", &EnableObjectAfterTime::ee);
    reg.type<FinishLine>("FinishLine")
        .base<Component>()
        .field("myCurrentLap", &FinishLine::myCurrentLap)
        .op("incrementAndCheckLapForAiHorse", &FinishLine::incrementAndCheckLapForAiHorse);
    // The state of the ride (`riding`, `targetIndex`, `topSpeed`) is registered next to the
    // settings, but startRiding sets all three afresh, so values given to them beforehand do not
    // last. The aim point stays private.
    reg.type<RaceRider>("RaceRider")
        .base<Component>()
        .field("checkpoints", &RaceRider::checkpoints)
        .field("driver", &RaceRider::driver)
        .field("autoAdvance", &RaceRider::autoAdvance)
        .field("topSpeedMin", &RaceRider::topSpeedMin)
        .field("topSpeedMax", &RaceRider::topSpeedMax)
        .field("passDistance", &RaceRider::passDistance)
        .field("lane", &RaceRider::lane)
        .field("riding", &RaceRider::riding)
        .field("targetIndex", &RaceRider::targetIndex)
        .field("topSpeed", &RaceRider::topSpeed)
        .op("startRiding", &RaceRider::startRiding)
        .op("stopRiding", &RaceRider::stopRiding);
}

// Several of these operations are also the targets of delayed calls in race_bets.cpp:
// "disableThings", "enableCollideAfterSomeTime" and "delay". Those strings must match the names
// given here.
void registerBets(TypeRegistry& reg) {
    reg.type<RaceMissionGiver>("RaceMissionGiver")
        .base<Component>()
        .field("eventsToCallAtTriggerEnter", &RaceMissionGiver::eventsToCallAtTriggerEnter)
        .field("marker", &RaceMissionGiver::marker)
        .field("showCameraOnReturn", &RaceMissionGiver::showCameraOnReturn)
        .op("disableThings", &RaceMissionGiver::disableThings)
        .op("enableThings", &RaceMissionGiver::enableThings)
        .op("enableCollideAfterSomeTime", &RaceMissionGiver::enableCollideAfterSomeTime)
        .op("disableCollide", &RaceMissionGiver::disableCollide);
    using B = RaceBetController;
    // `cash` and `betCash` are working values: onEnable reloads the first from the saved cash and
    // puts the second back to the minimum bet.
    reg.type<B>("RaceBetController")
        .base<Component>()
        .field("yourCashText", &B::yourCashText)
        .field("betText", &B::betText)
        .field("startRaceButton", &B::startRaceButton)
        .field("noEnoughMoneyMsg", &B::noEnoughMoneyMsg)
        .field("betAnimPlus", &B::betAnimPlus)
        .field("betAnimNeg", &B::betAnimNeg)
        .field("eventsToCallAtRaceStart", &B::eventsToCallAtRaceStart)
        .field("Races", &B::Races)
        .field("cash", &B::cash)
        .field("betCash", &B::betCash)
        .op("IncrementBet", &B::IncrementBet)
        .op("DecrementBet", &B::DecrementBet)
        .op("startRace", &B::startRace)
        .op("delay", &B::delay)
        .op("cancelRace", &B::cancelRace);
    // `racingLevelsLaps` is the value the betRaceLaps link hands to level play, and `raceStarted`
    // is set by startRace.
    reg.type<BetRace>("BetRace")
        .base<Component>()
        .field("racingLevelsLaps", &BetRace::racingLevelsLaps)
        .field("eventsToCallAtStart", &BetRace::eventsToCallAtStart)
        .field("eventsToCallAtRaceStart", &BetRace::eventsToCallAtRaceStart)
        .field("raceStarted", &BetRace::raceStarted)
        .op("startCountDown", &BetRace::startCountDown)
        .op("startRace", &BetRace::startRace);
}

void registerMissions(TypeRegistry& reg) {
    using M = SimpleMissionController;
    // The entries of `missionDetailsList` are read and written by the MissionDetail codec at the
    // end of simple_mission.cpp. The mission currently on offer is not a registered field;
    // setRandomMission picks it.
    reg.type<M>("SimpleMissionController")
        .base<Component>()
        .field("missionDetailsList", &M::missionDetailsList)
        .field("ObjTitleText", &M::ObjTitleText)
        .field("ObjDetailText", &M::ObjDetailText)
        .field("rewardAmountText", &M::rewardAmountText)
        .field("ObjTimeText", &M::ObjTimeText)
        .field("eventsToCallAtMissionStart", &M::eventsToCallAtMissionStart)
        .field("marker", &M::marker)
        .op("setRandomMission", &M::setRandomMission)
        .op("statMission", &M::statMission)
        .op("disableThings", &M::disableThings)
        .op("enableThings", &M::enableThings)
        .op("enableCollideAfterSomeTime", &M::enableCollideAfterSomeTime);
    // `time` and `cash` are taken from the store in onCreate, where statMission leaves them for
    // the mission it is about to create.
    reg.type<SimpleMission>("SimpleMission")
        .base<Component>()
        .field("eventsToCallAtStart", &SimpleMission::eventsToCallAtStart)
        .field("time", &SimpleMission::time)
        .field("cash", &SimpleMission::cash)
        .op("levelClear", &SimpleMission::levelClear)
        .op("levelFail", &SimpleMission::levelFail)
        .op("showMessage", &SimpleMission::showMessage)
        .op("ObjToDestroy", &SimpleMission::ObjToDestroy);
    // `called` is the latch that lets the goal fire once; setting it beforehand keeps the goal
    // from firing at all.
    reg.type<MissionGoal>("MissionGoal")
        .base<Component>()
        .field("reached", &MissionGoal::reached)
        .field("called", &MissionGoal::called);
}

}  // namespace

// Assigning a slot replaces what it held, so a second call leaves the same links in place.
void installRacingLinks() {
    LevelLinks::raceTracker = [](SceneObject& horse, bool on) { setRaceTracker(horse, on); };
    LevelLinks::raceStartShowingPositions = [] {
        if (RaceManager* race = RaceManager::instance.get()) race->startShowingPositions();
    };
    // An empty result means that no bet race exists, which a lap count such as 0 could not tell
    // apart from a real setting.
    LevelLinks::betRaceLaps = []() -> std::optional<int> {
        BetRace* race = BetRace::instance.get();
        return race ? std::optional(race->racingLevelsLaps) : std::nullopt;
    };
    // Does nothing without a bet race, so the caller need not check first; the mission link below
    // behaves the same way.
    LevelLinks::betRaceStart = [] {
        if (BetRace* race = BetRace::instance.get()) race->startRace();
    };
    LevelLinks::missionLevelFail = [] {
        if (SimpleMission* mission = SimpleMission::instance.get()) mission->levelFail();
    };
}

void registerRacingTypes(TypeRegistry& reg) {
    registerRace(reg);
    registerBets(reg);
    registerMissions(reg);
    installRacingLinks();
}

}  // namespace tr::game
