/*
 * Leads the player from a race offer in the world to a running bet race. Riding into the giver
 * fires its event list and freezes the horse; the bet panel works on its own copy of the saved
 * cash, writes the chosen stake to the store under "betAmount" and, a second later, instantiates a
 * race template. The BetRace switches the player's tracker on, hands its lap count to the
 * countdown and starts the place display. The freeze, hide and show helpers also serve the mission
 * offers in simple_mission.cpp, so a change to them alters both.
 */
#include "racing/race_bets.h"

#include <fmt/format.h>

#include "core/player_prefs_manager.h"
#include "level/game_controller.h"
#include "level/message_syatem.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/minimap.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/store/key_value_store.h"
#include "racing/car.h"
#include "racing/race_manager.h"

namespace tr::game {

namespace {

// Null when there is no game controller, no horse or no body on the horse; callers must test for
// it.
RigidBody* horseBody() {
    GameController* gc = GameController::instance.get();
    return gc && gc->Horse ? gc->Horse->getComponent<RigidBody>() : nullptr;
}

// Switching the object off first makes the activation a real change even when it is already
// showing.
void restart(const Ref<SceneObject>& anim) {
    if (SceneObject* o = anim.get()) {
        o->setActive(false);
        o->setActive(true);
    }
}

std::string remaining(int cash) {
    return fmt::format("Remaining Cash {}$", cash);
}

}  // namespace

void freezeHorse(bool frozen) {
    RigidBody* body = horseBody();
    if (!body) return;
    body->freezePositionX = body->freezePositionY = body->freezePositionZ = frozen;
    // Tilt stays locked; the yaw is the riding horse's own way of turning, so it is freed.
    body->freezeRotationX = body->freezeRotationZ = true;
    body->freezeRotationY = frozen;
    // Done on freezing only; a release leaves the body's motion alone.
    if (frozen) body->stop();
}

void hideGameplayObjects() {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    if (SceneObject* cam = gc->playerCamersObj.get()) cam->setActive(false);
    for (const auto& obj : gc->ThingsToEnableAfterSkip)
        if (SceneObject* o = obj.get()) o->setActive(false);
}

void showGameplayObjects(bool camera) {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    // With `camera` false the rig is left as it is, not hidden.
    if (SceneObject* cam = gc->playerCamersObj.get(); cam && camera) cam->setActive(true);
    for (const auto& obj : gc->ThingsToEnableAfterSkip)
        if (SceneObject* o = obj.get()) o->setActive(true);
}

// ---------------------------------------------------------------- the giver

void RaceMissionGiver::onEnable() {
    if (auto* item = object().getComponent<MinimapItem>()) item->shown = true;
}

void RaceMissionGiver::onDisable() {
    if (auto* item = object().getComponent<MinimapItem>()) item->shown = false;
}

void RaceMissionGiver::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Horse")) return;
    eventsToCallAtTriggerEnter.invoke();
    freezeHorse(true);
    // The horse is held at once, while the camera and the HUD objects go 0.3 seconds later.
    invoke("disableThings", 0.3f);
}

void RaceMissionGiver::disableThings() {
    hideGameplayObjects();
}

void RaceMissionGiver::enableThings() {
    showGameplayObjects(showCameraOnReturn);
    freezeHorse(false);
    // The freed horse may still stand inside the trigger; four seconds let it ride off before the
    // collider comes back and can fire the offer again.
    invoke("enableCollideAfterSomeTime", 4);
}

void RaceMissionGiver::disableCollide() {
    if (auto* box = object().getComponent<BoxCollider>()) box->setEnabled(false);
    if (SceneObject* m = marker.get()) m->setActive(false);
}

void RaceMissionGiver::enableCollideAfterSomeTime() {
    if (auto* box = object().getComponent<BoxCollider>()) box->setEnabled(true);
    if (SceneObject* m = marker.get()) m->setActive(true);
}

// ---------------------------------------------------------------- the bet panel

void RaceBetController::onEnable() {
    betCash = kMinimumBet;
    cash = PlayerPrefsManager::getCash();
    // Below the minimum bet showStake is bypassed: with 60 in cash it would print a remainder of
    // -40.
    if (cash < betCash) {
        if (betText) betText->text = "0";
        if (yourCashText) yourCashText->text = remaining(cash);
        if (noEnoughMoneyMsg) noEnoughMoneyMsg->text = "you dont have enough cash...";
        if (startRaceButton) startRaceButton->interactable = false;
        return;
    }
    restart(betAnimPlus);
    showStake();
    if (noEnoughMoneyMsg) noEnoughMoneyMsg->text.clear();
    if (startRaceButton) startRaceButton->interactable = true;
}

void RaceBetController::showStake() {
    if (betText) betText->text = std::to_string(betCash);
    // A preview only: with 500 in cash and a stake of 200 it shows 300, and `cash` itself does not
    // change.
    if (yourCashText) yourCashText->text = remaining(cash - betCash);
}

void RaceBetController::IncrementBet() {
    if (GameController* gc = GameController::instance.get()) gc->playButtonSfx();
    // The raised stake is what gets tested: with 250 in cash, 100 rises to 200, and the next press
    // is refused because 300 exceeds 250.
    if (betCash + kBetStep <= cash) {
        restart(betAnimNeg);
        if (startRaceButton) startRaceButton->interactable = true;
        if (noEnoughMoneyMsg) noEnoughMoneyMsg->text.clear();
        betCash += kBetStep;
        showStake();
        return;
    }
    if (noEnoughMoneyMsg) noEnoughMoneyMsg->text = "you dont have enough cash...";
    showMessage("No more cash to make more bet.", 4);
}

void RaceBetController::DecrementBet() {
    if (GameController* gc = GameController::instance.get()) gc->playButtonSfx();
    // Tested before subtracting, so 200 can fall to 100 and a press at 100 changes nothing.
    if (betCash <= kMinimumBet) {
        if (noEnoughMoneyMsg) noEnoughMoneyMsg->text = "Minimum Bet is 100$";
        showMessage("Minimum Bet is 100$", 4);
        return;
    }
    restart(betAnimPlus);
    if (startRaceButton) startRaceButton->interactable = true;
    if (noEnoughMoneyMsg) noEnoughMoneyMsg->text.clear();
    betCash -= kBetStep;
    showStake();
}

void RaceBetController::startRace() {
    // Stored before the race exists, because the panel passes the stake on through the store and
    // not to the new race directly.
    PlayerPrefsManager::store().setInt("betAmount", betCash);
    if (RigidBody* body = horseBody()) body->setVelocity({0, 0, 0});
    invoke("delay", 1);
}

void RaceBetController::delay() {
    if (Races.empty()) {
        world().log().errorf("bet panel {}: it has no race templates; no race starts",
                             object().name());
        return;
    }
    // The result is used directly as an index, so the upper bound must be exclusive: three
    // templates give 0, 1 or 2.
    const int pick = world().random().range(0, static_cast<int>(Races.size()));
    const Template* race = Races[static_cast<size_t>(pick)];
    if (!race) {
        world().log().errorf("bet panel {}: race template {} is missing; no race starts",
                             object().name(), pick);
        return;
    }
    world().instantiate(*race);
    // Reached only after a template was instantiated; both error paths return before it, so the
    // start events do not run without a race.
    eventsToCallAtRaceStart.invoke();
}

// ---------------------------------------------------------------- the running bet race

void BetRace::onCreate() {
    // The newest race takes over the shared reference, through which the links in racing_types.cpp
    // find the lap count and the start.
    instance = this;
}

void BetRace::onEnable() {
    GameController* gc = GameController::instance.get();
    if (gc && gc->Horse) setRaceTracker(*gc->Horse, true);
}

void BetRace::onStart() {
    eventsToCallAtStart.invoke();
}

void BetRace::startCountDown() {
    if (GameController* gc = GameController::instance.get())
        gc->startCountDownForRacingLevel(racingLevelsLaps);
}

void BetRace::startRace() {
    if (RaceManager* race = RaceManager::instance.get()) race->startShowingPositions();
    raceStarted = true;
    eventsToCallAtRaceStart.invoke();
}

}  // namespace tr::game
