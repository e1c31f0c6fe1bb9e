#pragma once
// RaceManager: one race in the scene (a Racing level's circuit or a bet race's). It holds the
// riders, the number of checkpoints in a lap and the start reference, keeps the riders in
// order of place, and runs its finish list when the player finishes. Slot 0 of its riders is
// the player's horse, filled in before the first frame.
//
// EnableObjectAfterTime is the race countdown's end hook; FinishLine a lap counter of its own
// for a computer horse, for content that wires it.

#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"

namespace tr::game {

class Car;

class RaceManager : public Component {
  public:
    static inline Ref<RaceManager> instance;
    static void resetInstance() { instance.reset(); }

    int totalWayPoints = 0;
    Ref<SceneObject> lastWaypoint;  // where progress is measured from before checkpoint 1
    std::vector<Ref<Car>> allCars;
    std::vector<Ref<Car>> carOrder;
    EventList enentToInvokeWhenRaceFinishes;

    void raceFinishes();
    void disableLapAndPositionShowing();
    void ObjToDestroy(SceneObject* objToDestroy);
    void enableAllMissionGivers();
    void ManualUpdate();
    // Every rider starts showing his place (the race has started).
    void startShowingPositions();

    void onCreate() override;
    void onStart() override;
};

class EnableObjectAfterTime : public Component {
  public:
    Ref<SceneObject> objToDisable;
    Ref<SceneObject> objToEnable;

    void startRace();
    void enableObjectAfterSeconds(float time);
    void ee();
};

class FinishLine : public Component {
  public:
    int myCurrentLap = 1;
    void incrementAndCheckLapForAiHorse();
};

}  // namespace tr::game
