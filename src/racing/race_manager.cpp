/*
 * Keeps the list of riders in a race and sorts them by place, and holds small hooks for the
 * countdown and a computer horse's laps. On start the player's tracker goes into slot 0 and the
 * order list is sized to match; each ManualUpdate then asks the riders for their places and files
 * them. References to riders and scene objects may be empty, so they are tested before use.
 */
#include "racing/race_manager.h"

#include "level/game_controller.h"
#include "level/level_manager.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "racing/car.h"
#include "racing/race_rider.h"

namespace tr::game {

void RaceManager::onCreate() {
    instance = this;
}

void RaceManager::onStart() {
    GameController* gc = GameController::instance.get();
    Car* player = gc && gc->Horse ? playerCar(*gc->Horse, true) : nullptr;
    if (!player)
        world().log().error("race: there is no player's horse to race; slot 0 stays as it is");
    // With no riders listed the player becomes the first entry, or an empty one if there is no
    // player; otherwise slot 0 is replaced only when a player was found.
    if (allCars.empty())
        allCars.emplace_back(player);
    else if (player)
        allCars[0] = player;
    carOrder.assign(allCars.size(), Ref<Car>());
}

void RaceManager::startShowingPositions() {
    for (const auto& car : allCars)
        if (Car* c = car.get()) c->startShowingPosition();
}

void RaceManager::raceFinishes() {
    enentToInvokeWhenRaceFinishes.invoke();
}

void RaceManager::disableLapAndPositionShowing() {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    for (const auto* obj : {&gc->countDownPanel, &gc->LapText, &gc->PosText})
        if (SceneObject* o = obj->get()) o->setActive(false);
}

void RaceManager::ObjToDestroy(SceneObject* objToDestroy) {
    if (objToDestroy) world().destroy(objToDestroy);
}

void RaceManager::enableAllMissionGivers() {
    if (LevelManager* level = LevelManager::instance.get()) level->enableAllMissionGivers();
}

void RaceManager::ManualUpdate() {
    if (carOrder.size() != allCars.size()) carOrder.resize(allCars.size());
    for (const auto& car : allCars) {
        Car* c = car.get();
        if (!c) continue;
        const int place = c->GetCarPosition(allCars);
        // Places count from 1 and slots from 0, so third place goes to slot 2; a place outside the
        // list is dropped.
        if (place >= 1 && place <= static_cast<int>(carOrder.size()))
            carOrder[static_cast<size_t>(place - 1)] = c;
    }
}

void EnableObjectAfterTime::startRace() {
    if (GameController* gc = GameController::instance.get())
        gc->CountDownFinishedForRacingLevel();
    else
        world().log().error("race countdown: it ended, and there is no game controller");
}

void EnableObjectAfterTime::enableObjectAfterSeconds(float time) {
    invoke("ee", time);
}

void EnableObjectAfterTime::ee() {
    if (SceneObject* o = objToDisable.get()) o->setActive(false);
    if (SceneObject* o = objToEnable.get()) o->setActive(true);
}

void FinishLine::incrementAndCheckLapForAiHorse() {
    ++myCurrentLap;
    LevelManager* level = LevelManager::instance.get();
    const int laps = level ? level->racingLevelsLaps : 1;
    // The count starts at 1, for the lap being ridden. With two laps the first crossing gives 2
    // and the horse rides on; the second gives 3, and its rider stops advancing to new
    // checkpoints.
    if (myCurrentLap > laps) {
        world().log().info("GameFinished by AI Horse");
        if (auto* rider = object().getComponent<RaceRider>()) rider->autoAdvance = false;
    } else {
        world().log().info(object().name() + " Lap =" + std::to_string(myCurrentLap));
    }
}

}  // namespace tr::game
