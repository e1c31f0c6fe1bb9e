#pragma once
// Bet races in Free roam. A RaceMissionGiver stands in the world: riding into it freezes the
// horse, hides the gameplay objects and (by its event list) opens the bet panel. The panel's
// RaceBetController sets the stake in steps of 100 within the saved cash and starts one of its
// race templates at random. Each race template carries a BetRace (the running bet race, with
// its lap count) and a RaceManager with its computer riders; the stake is settled by the
// player's race tracker at the finish (1st wins it, 2nd loses it, lower changes nothing).

#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/template.h"
#include "platform/ui.h"

namespace tr::game {

constexpr int kMinimumBet = 100;
constexpr int kBetStep = 100;

class RaceMissionGiver : public Component {
  public:
    EventList eventsToCallAtTriggerEnter;
    Ref<SceneObject> marker;  // the visible marker (unset: none)
    // Whether giving control back also shows the camera rig again. Off, the camera stays as
    // the offer left it; a giver whose offer hid it turns this on.
    bool showCameraOnReturn = false;

    void disableThings();
    void enableThings();
    void enableCollideAfterSomeTime();
    // The giver's collider and marker off while its offer is open (its events call it).
    void disableCollide();

    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(Collider& other) override;
};

class RaceBetController : public Component {
  public:
    Ref<Text> yourCashText;
    Ref<Text> betText;
    Ref<Button> startRaceButton;
    Ref<Text> noEnoughMoneyMsg;
    Ref<SceneObject> betAnimPlus;  // restarted by showing it afresh
    Ref<SceneObject> betAnimNeg;
    EventList eventsToCallAtRaceStart;
    std::vector<const Template*> Races;
    int cash = 0;
    int betCash = 0;

    void IncrementBet();
    void DecrementBet();
    void startRace();
    void delay();
    void cancelRace() {}

    void onEnable() override;

  private:
    void showStake();
};

class BetRace : public Component {
  public:
    static inline Ref<BetRace> instance;
    static void resetInstance() { instance.reset(); }

    int racingLevelsLaps = 1;
    EventList eventsToCallAtStart;
    EventList eventsToCallAtRaceStart;
    bool raceStarted = false;

    void startCountDown();
    void startRace();

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
};

// The player's horse body frozen in place (an offer is open), or free again: tilt locked,
// yaw free, as the riding horse turns by its yaw.
void freezeHorse(bool frozen);
// The gameplay objects hidden behind an offer: the camera rig and the HUD.
void hideGameplayObjects();
void showGameplayObjects(bool camera);

}  // namespace tr::game
