/*
 * Turns checkpoint triggers into lap counts, a progress number and a place, then ends the race for
 * the rider. A trigger reaches passCheckpoint, which moves the counters; a separate half-second
 * tick reads them through GetDistance and stores the place in MyPos. The finish code pays by that
 * stored place, so it can be up to half a second old. Enabling the tracker clears the counters,
 * and startShowingPosition must run afterwards before posts count.
 */
#include "racing/car.h"

#include <fmt/format.h>

#include <charconv>
#include <glm/glm.hpp>

#include "core/player_prefs_manager.h"
#include "level/game_controller.h"
#include "level/level_manager.h"
#include "level/message_syatem.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/physics/collider.h"
#include "platform/store/key_value_store.h"
#include "racing/race_bets.h"
#include "racing/race_manager.h"
#include "racing/race_rider.h"

namespace tr::game {

namespace {

// The tag decides where passCheckpoint reads the lap count, LevelManager or BetRace, and which
// finish follows the last lap.
constexpr const char* kLevelTag = "checkpoint";
constexpr const char* kBetTag = "checkpointBet";

// Accepts null and returns null when there is no child or no Text on it, so callers need just one
// test.
Text* firstChildText(SceneObject* obj) {
    SceneObject* child = obj ? obj->child(0) : nullptr;
    return child ? child->getComponent<Text>() : nullptr;
}

// A checkpoint's number from its name; nullopt when the name is not a decimal integer.
std::optional<int> checkpointNumber(const std::string& name) {
    int n = 0;
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, n);
    // from_chars stops at the first character it can't use: "12b" yields 12 with no error, and the
    // p != end test is what rejects it. A number too big for an int sets ec.
    if (ec != std::errc() || p != end || name.empty()) return std::nullopt;
    return n;
}

}  // namespace

std::string placeNumberText(int place) {
    return std::to_string(place);
}

std::string placeSuffix(int place) {
    switch (place) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}

// Integer division: a first prize of 500 pays 500, 250 and 166. Place 0, which MyPos holds until a
// first tick, pays nothing.
int rewardForPlace(int place, int firstPrize) {
    if (place >= 1 && place <= 3) return firstPrize / place;
    return 0;
}

std::string rewardMessage(int place, int reward) {
    switch (place) {
        case 1:
            return fmt::format("Congratz! Ranked 1st in race. Reward of {} added in your account",
                               reward);
        case 2:
            return fmt::format("Good! Ranked 2nd in race. Reward of {} added in your account",
                               reward);
        case 3:
            return fmt::format("Ranked 3rd in race. Reward of {} added in your account", reward);
        default:
            return "Ranked last in race. No reward for you.";
    }
}

int placeAmong(float progress, const std::vector<float>& all) {
    int ahead = 0;
    // Each comparison adds 0 or 1. Since equal values add 0, `all` may include the rider's own
    // progress: 5 among {9, 5, 5} is place 2.
    for (float p : all) ahead += p > progress;
    return 1 + ahead;
}

Car* playerCar(SceneObject& horse, bool create) {
    Car* car = horse.getComponent<Car>();
    if (!car && create) {
        car = horse.addComponent<Car>();
        car->isPlayer = true;
    }
    return car;
}

void setRaceTracker(SceneObject& horse, bool on) {
    // `on` doubles as `create`, so switching off a horse that has no tracker doesn't add one.
    Car* car = playerCar(horse, on);
    if (!car) return;
    car->isPlayer = true;
    car->setEnabled(on);
}

void Car::onEnable() {
    // Drops timed calls left from an earlier race, such as the tick, before the counters restart.
    cancelInvoke();
    Initialize();
    started_ = false;
    crossedEarly_ = {};
}

void Car::Initialize() {
    currentWaypoint = 0;
    currentLap = 0;
    cpt_waypoint = 0;
}

void Car::startShowingPosition() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) {
        world().log().errorf("race tracker on {}: the race starts and there is no race",
                             object().name());
        return;
    }
    // The first reference point and lap size come from the race, so its riders and waypoint count
    // must be filled in before this runs.
    lastWaypoint = race->lastWaypoint;
    nbWaypoint = race->totalWayPoints;
    totalCars = static_cast<int>(race->allCars.size());
    if (isPlayer) {
        GameController* gc = GameController::instance.get();
        if (gc && gc->PosText) {
            gc->PosText->setActive(true);
            positonText = firstChildText(gc->PosText.get());
        }
    }
    invokeRepeating("ManualUpdate", 0.5f, 0.5f);
    // Before the start the lap has no length, so the line would count a whole lap: a post
    // entered during the countdown counts nothing then, and the last one counts now. A rider
    // who jumped the start over the line goes on from it; forgetting it would leave every
    // later post out of order and cost him a whole lap.
    started_ = true;
    // started_ has to be true by now, or passCheckpoint would merely store the post again.
    if (SceneObject* post = crossedEarly_.get()) {
        crossedEarly_ = {};
        passCheckpoint(post->tag(), post->name(), *post);
    }
}

// Distance from the last post taken in order, plus 100 per waypoint number and 10000 per finished
// lap. A rider 30 units past post 3 with one lap done scores 30 + 300 + 10000 = 10330.
float Car::GetDistance() const {
    float d = 0;
    if (SceneObject* last = lastWaypoint.get())
        d = glm::length(transform().position() - last->transform().position());
    return d + static_cast<float>(WAYPOINT_VALUE * currentWaypoint) +
           static_cast<float>(LAP_VALUE * currentLap);
}

int Car::GetCarPosition(const std::vector<Ref<Car>>& allCars) const {
    const float mine = GetDistance();
    int ahead = 0;
    for (const auto& other : allCars)
        if (const Car* c = other.get()) ahead += c->GetDistance() > mine;
    return 1 + ahead;
}

void Car::ManualUpdate() {
    if (!lastWaypoint) return;
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    MyPos = GetCarPosition(race->allCars);
    if (isPlayer) {
        if (Text* t = positonText.get()) t->text = fmt::format("Pos {}/{}", MyPos, totalCars);
        return;
    }
    if (Text* t = PosText.get()) {
        t->text = placeNumberText(MyPos);
        if (Text* suffix = firstChildText(&t->object())) suffix->text = placeSuffix(MyPos);
    }
}

void Car::onTriggerEnter(Collider& other) {
    passCheckpoint(other.tag(), other.name(), other.object());
}

void Car::passCheckpoint(std::string_view tag, const std::string& name, SceneObject& checkpoint) {
    const bool bet = tag == kBetTag;
    if (!bet && tag != kLevelTag) return;
    const auto n = checkpointNumber(name);
    if (!n) {
        world().log().errorf("race tracker on {}: checkpoint \"{}\" is not numbered; not counted",
                             object().name(), name);
        return;
    }
    // Tested after the tag and number, so a trigger that isn't a valid post can't replace the
    // remembered one.
    if (!started_) {
        crossedEarly_ = &checkpoint;
        return;
    }
    int laps = 0;
    if (bet) {
        BetRace* race = BetRace::instance.get();
        if (!race) {
            world().log().errorf("race tracker on {}: a bet checkpoint and no bet race",
                                 object().name());
            return;
        }
        laps = race->racingLevelsLaps;
    } else {
        LevelManager* level = LevelManager::instance.get();
        if (!level) {
            world().log().errorf("race tracker on {}: a race checkpoint and no level",
                                 object().name());
            return;
        }
        laps = level->racingLevelsLaps;
    }
    currentWaypoint = *n;
    // cpt_waypoint counts posts taken in order. With 4 posts, the first pass over "1" finds 0 and
    // closes no lap; after 1, 2, 3, 4 the next "1" does.
    if (*n == 1 && cpt_waypoint == nbWaypoint) {
        cpt_waypoint = 0;
        ++currentLap;
        // currentLap is now the number of finished laps. In a 2-lap race, the first gives 2 >= 2
        // and the race goes on; the second gives 2 >= 3 and it ends.
        const bool lapsRemain = laps >= currentLap + 1;
        if (isPlayer) {
            if (lapsRemain) {
                if (GameController* gc = GameController::instance.get())
                    gc->incrementLapAndCheckForPlayer(currentLap + 1);
            } else if (bet) {
                playerFinishesBetRace();
            } else {
                playerFinishesLevelRace();
            }
        } else if (!lapsRemain) {
            computerFinishes(bet);
        }
    }
    // Runs after the lap reset, so the "1" that closed a lap also counts as the new lap's first
    // post. Skipped or repeated posts leave the count alone.
    if (currentWaypoint == cpt_waypoint + 1) {
        lastWaypoint = &checkpoint;
        ++cpt_waypoint;
    }
}

void Car::computerFinishes(bool betRace) {
    // Stops the tick and freezes this horse's label; other riders still rank against it, as
    // GetDistance reads its counters directly.
    cancelInvoke();
    RaceRider* rider = nullptr;
    if (betRace) {
        world().log().info(object().name() + " Finishes all laps");
        // In a bet race the rider component is on the tracker's own object, in a level race on its
        // first child.
        rider = object().getComponent<RaceRider>();
    } else if (SceneObject* first = object().child(0)) {
        rider = first->getComponent<RaceRider>();
    }
    if (rider)
        rider->stopRiding();
    else
        world().log().errorf("race tracker on {}: finished, and there is no AI rider to stop",
                             object().name());
}

void Car::playerFinishesLevelRace() {
    // Must precede the invoke below, which it would otherwise cancel. It also stops MyPos from
    // changing after the finish.
    cancelInvoke();
    LevelManager* level = LevelManager::instance.get();
    const int firstPrize = level ? level->RewardedCash : 0;
    // Kept in a field because callLevelClear runs three seconds later and takes no arguments.
    reward = rewardForPlace(MyPos, firstPrize);
    showMessage(rewardMessage(MyPos, reward), 8);
    if (GameController* gc = GameController::instance.get()) gc->playLevelClearSfx();
    invoke("callLevelClear", 3);
    if (RaceManager* race = RaceManager::instance.get()) race->raceFinishes();
}

void Car::callLevelClear() {
    if (LevelManager* level = LevelManager::instance.get())
        level->callLevelClearForRacingMode(reward);
}

void Car::playerFinishesBetRace() {
    cancelInvoke();
    world().log().info("Player Also Finished The Race");
    const int stake = PlayerPrefsManager::store().getInt("betAmount", 0);
    GameController* gc = GameController::instance.get();
    if (MyPos == 1) {
        if (gc) gc->AddCash(stake);
        showMessage("Congratz! You won the bet. Amount added in your account", 5);
        if (gc) gc->playLevelClearSfx();
    } else if (MyPos == 2) {
        if (gc) gc->DeductCash(stake);
        showMessage("You lost the race. Amount deducted from your account", 5);
        if (gc) gc->playLevelFailSfx();
    }
    // Reached whatever the place, including those that move no cash and show no message.
    if (RaceManager* race = RaceManager::instance.get()) race->raceFinishes();
}

}  // namespace tr::game
