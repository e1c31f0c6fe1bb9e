#pragma once
// LevelManager: the script of one level, carried by every level template. It holds what is
// particular to the level (its number, start points, intro sequences, health values, reward,
// laps, opening message) and runs the level's flow: the intro and its skip, the time limit,
// the race or chase start, the completion message and the hand-over of the outcome to the
// game controller. Objects in the template (checkpoints, triggers, sequences, AI) and the
// template's event lists call its operations; many have no caller in code.
//
// Several steps branch on levelNumber with the tables of level_tables.h. Pressing L clears the
// level (a tester's shortcut).

#include <string>
#include <vector>

#include "level/pos_setting.h"
#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"

namespace tr::game {

class LevelManager : public Component {
  public:
    // The level being played; set when the level template is made.
    static inline Ref<LevelManager> instance;
    static void resetInstance() { instance.reset(); }

    int levelNumber = 1;
    // After the intro, show only the player's horse on the off-screen indicator and minimap.
    bool showHorseIndicatorOnlytAfterSkip = true;
    int racingLevelsLaps = 1;
    Ref<SceneObject> riderPos, horsePos;  // start points
    std::vector<Ref<SceneObject>> ThingsToDisableWhenStart;
    std::vector<Ref<SceneObject>> ThingsToEnableAfterSkip;
    Ref<SceneObject> TimeLine;    // the intro sequence
    Ref<SceneObject> TimeLine2;   // a mid-level sequence
    std::string MessageToShow;    // shown when the intro ends
    float MessageToShowTime = 0;  // seconds
    Ref<SceneObject> checkPoint;  // shown from the second caught prisoner on
    int healthMaxValue = 3;
    int healthDecreaseValue = 1;
    int RewardedCash = 0;
    int targetCounter = 0;  // targets hit in level 7
    EventList eventsToCallAtStart;
    EventList eventsToCallAtRaceStart;
    bool raceStarted = false;
    std::vector<Ref<SceneObject>> finishLinesOfAiHorses;  // nothing here reads them
    std::vector<PosSetting> freeRoamPosList;
    std::vector<Ref<SceneObject>> missionGivers;
    EventList eventForDefenseTutorial;
    Ref<SceneObject> firstCheckPointOfTutorial;
    int multiplePrisnorsCounter = 0;
    bool lvlClearCalled = false;
    bool defenseTutorialCalled = false;

    void skipButton();
    void startCountDown();
    void startRace();
    void startHorseMoving();
    void dropAllItems();
    // Completion: the clear sound, the level's message, and the clear after `callLevelClear` s.
    void onLevelClear(int callLevelClear);
    void callLevelClear();
    void callLevelClearForRacingMode(int reward);
    void callLevelFail(float time);
    void levelFail();
    void showMessage(const std::string& msg);
    void targetIncrementerForLvl7();
    void enableCheckPointAfterCatchingMultiplePrisoners();
    void stopTimer();
    void showHorseHealth();
    void hideHorseHealth();
    void showCriminalHealth();
    void showHorseNow();
    void showSecondTimeLine();
    void skipSecondTImeLine();
    void removeIndicatorFromTemp(SceneObject* t);
    void showOnlyPlayerIndicator();
    void showOtherIndicator();
    void enableAllMissionGivers();
    void disableAllMissionGivers();
    void defenseTutorial();
    void showDefenseTutorial();
    void showChangeWeaponTutorial();
    void showSprintTutorial();
    void equipItemTutorial(int val);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
};

// The world's minimap and off-screen indicator asked to show only the player's horse, or
// everything again; the game controller and the level share these.
void showOnlyHorseMarkers(World& world);
void showAllMarkers(World& world);

}  // namespace tr::game
