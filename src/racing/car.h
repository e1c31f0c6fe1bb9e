#pragma once
// Car: the race tracker on one rider of a race (the player's horse or a computer horse;
// the name is the game's, it tracks a horse). It counts the numbered checkpoints the rider
// passes in order and the laps it completes, works out the rider's progress and place on a
// half-second tick, shows the place, stops a computer horse that has run every lap and, for
// the player, ends the race: the reward by place in a Racing level, the bet's settlement in a
// bet race.
//
// Checkpoints are triggers tagged "checkpoint" (level races) or "checkpointBet" (bet races),
// named "1" .. totalWayPoints; "1" is the lap line.

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/ui.h"

namespace tr {
class Transform;
}

namespace tr::game {

class Car : public Component {
  public:
    static constexpr int WAYPOINT_VALUE = 100;
    static constexpr int LAP_VALUE = 10000;

    bool isPlayer = false;
    int MyPos = 0;
    int currentLap = 0;
    Ref<Text> PosText;  // computer riders: the place over the horse; its first child the suffix
    int currentWaypoint = 0;
    Ref<SceneObject> lastWaypoint;  // the last checkpoint passed in order (the start at first)
    int nbWaypoint = 0;
    int cpt_waypoint = 0;
    Ref<Text> positonText;  // the player's place on the HUD
    int totalCars = 0;
    int reward = 0;

    void startShowingPosition();
    void ManualUpdate();
    int GetCarPosition(const std::vector<Ref<Car>>& allCars) const;
    float GetDistance() const;
    void callLevelClear();
    void Initialize();
    // A checkpoint's trigger was entered: `tag` and `name` are the checkpoint's. Before this
    // rider's race has started nothing is counted then; the last post entered in the countdown
    // is counted at the start, whether the rider still stands in it or has ridden through.
    void passCheckpoint(std::string_view tag, const std::string& name, SceneObject& checkpoint);
    bool raceStarted() const { return started_; }

    void onEnable() override;
    void onTriggerEnter(Collider& other) override;

  private:
    void playerFinishesLevelRace();
    void playerFinishesBetRace();
    void computerFinishes(bool betRace);

    bool started_ = false;           // startShowingPosition ran since the tracker was switched on
    Ref<SceneObject> crossedEarly_;  // the last post entered before the start
};

// What the race shows and pays, by place.
std::string placeNumberText(int place);
std::string placeSuffix(int place);  // "st", "nd", "rd", else "th"
// The reward of a level race finished at `place` when first place pays `firstPrize`.
int rewardForPlace(int place, int firstPrize);
std::string rewardMessage(int place, int reward);
// The place of `progress` among `all` (1 + how many are strictly ahead; ties share a place).
int placeAmong(float progress, const std::vector<float>& all);

// The player's race tracker: the Car on the horse, added the first time it is asked for when
// `create`. Switching it on resets its counters.
Car* playerCar(SceneObject& horse, bool create);
void setRaceTracker(SceneObject& horse, bool on);

}  // namespace tr::game
