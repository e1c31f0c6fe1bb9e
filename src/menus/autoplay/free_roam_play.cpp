// The autoplay in Free roam: riding up to the town's givers, the bet races (one won, one lost
// on purpose) and the timed missions, by the keys and the panels' buttons.

#include <fmt/format.h>

#include <glm/glm.hpp>

#include "core/player_prefs_manager.h"
#include "level/game_controller.h"
#include "level/level_manager.h"
#include "menus/autoplay/all_levels.h"
#include "menus/autoplay/key_rider.h"
#include "menus/autoplay/level_bots.h"
#include "menus/autoplay/playthrough.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"
#include "racing/simple_mission.h"

namespace tr::game {

namespace {

// Plays Free roam the way a rider would: up to a giver, a tap on the panel that opens, the ride,
// then a check that the cash moved by the right amount. Entry comes first, because the later steps
// use the game controller and its horse without waiting for them. Bets are ridden by rideCircuit
// and missions by rideToMark, each stopped by a condition that reads the message on screen. That
// message, kept up to date by watch() on every frame, also decides how the ride went, and the
// store's cash confirms it.
constexpr const char* kRaceGiver = "/FreeRoamLevel/Races/TownRaceGiver";
constexpr const char* kMissionGiver = "/FreeRoamLevel/Missions/TownMissionGiver";
constexpr const char* kBetPanel = "/FreeRoamLevel/Races/TownRaceGiver/BetPanel";
constexpr const char* kOffer = "/FreeRoamLevel/Missions/TownMissionGiver/Offer";

bool shown(World& w, const std::string& path) {
    SceneObject* o = w.findPath(path, true);
    return o && o->activeInHierarchy();
}

// An empty string stands for a missing object or one with no Text. The results only go into log
// lines, so a missing label does not fail a step.
std::string textAt(World& w, const std::string& path) {
    SceneObject* o = w.findPath(path, true);
    Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : std::string();
}

int cash() {
    return PlayerPrefsManager::store().getInt("cash", 0);
}

}  // namespace

// Any part other than the bets is taken as the missions. The two reach Free roam by different
// ways: the bets through the mode menu, the missions by the main menu's own button.
bool Playthrough::runFreeRoam(int part) {
    if (!fromSplash()) return false;
    if (part == kFreeRoamBets) {
        // A stake wants cash: the tutorial's reward, as on a first day.
        if (!playFromMainMenu("Training", 1)) return false;
        // playFromMainMenu ends back on the main menu, so the way through the showroom starts over
        // from Play.
        if (!tap("/Canvas/PlayButton", "Play")) return false;
        if (!throughShowroom()) return false;
        if (!enterFreeRoam(true)) return false;
        if (!betRace(true) || !betRace(false)) return false;
    } else {
        if (!tap("/Canvas/FreeRoamButton", "Free roam")) return false;
        // throughShowroom can't be used here: it ends by waiting for the mode menu, and this way
        // goes from the horse page straight into Free roam.
        if (!waitFor("the cowboy page shows", [&] {
                return world_.scenes().activeName() == "CharacterSelection" &&
                       shown(world_, "/Canvas/PlayerRelatedPanel");
            }))
            return false;
        if (!tap("/Canvas/PlayerRelatedPanel/SelectButton", "Select")) return false;
        if (!waitFor("the horse page shows",
                     [&] { return shown(world_, "/Canvas/HorseRelatedPanel/SelectButton"); }))
            return false;
        if (!tap("/Canvas/HorseRelatedPanel/SelectButton", "Ride")) return false;
        if (!enterFreeRoam(false)) return false;
        if (!freeRoamMission(1) || !freeRoamMission(2)) return false;
    }
    return passed();
}

// Returns true only once the horse is shown and answers the keys, which rideToGiver relies on.
// `fromModeMenu` says whether the Free roam entry must still be tapped or the load is already
// under way.
bool Playthrough::enterFreeRoam(bool fromModeMenu) {
    if (fromModeMenu) {
        look(0.5);
        if (!tap("/Canvas/ModesMenu/FreeRoamMode", "Free roam")) return false;
    }
    if (!waitFor("free roam loads", [&] { return world_.scenes().activeName() == "GamePlay"; }))
        return false;
    // The scene's name can be current before its controllers exist, so the instance pointer is
    // taken only after this wait.
    if (!waitFor("free roam is built",
                 [] { return GameController::instance && LevelManager::instance; }))
        return false;
    GameController* gc = GameController::instance.get();
    note("level", "free roam starts");
    return waitFor("the rider is in the saddle", [&] {
        // Looked up again on each poll, since the horse may be brought some frames after the
        // controller.
        auto* h = gc->Horse ? gc->Horse->getComponent<HorseController>() : nullptr;
        return h && gc->Horse->activeInHierarchy() && h->playerInput;
    });
}

// `panel` is the name of a child of the giver, and its showing is what ends the ride. On true the
// horse stands, the keys are free and the panel's buttons can be tapped.
bool Playthrough::rideToGiver(const std::string& giverPath, const std::string& panel) {
    GameController* gc = GameController::instance.get();
    SceneObject& horse = *gc->Horse;
    auto* controller = horse.getComponent<HorseController>();
    SceneObject* giver = world_.findPath(giverPath, true);
    // Keeps what follows the last slash: "/FreeRoamLevel/Races/TownRaceGiver" gives "ride to
    // TownRaceGiver".
    const std::string what = "ride to " + giverPath.substr(giverPath.rfind('/') + 1);
    if (!giver) return fail(what, "there is no " + giverPath);
    // Up to the giver at a trot, along the mesh: riding in stops the horse and opens its panel.
    const std::vector<glm::vec3> path =
        routeTo(horse.transform().position(), giver->transform().position());
    KeyRider keys(world_.input());
    keys.steerWithArrows();
    size_t next = 0;
    if (!waitFor(
            what,
            [&] {
                if (shown(world_, giverPath + "/" + panel)) return true;
                const glm::vec3 at = horse.transform().position();
                // Passes every route point already within 3 m on the ground, several in one frame
                // if they lie close. The last point is never passed, so path[next] stays valid;
                // routeTo always returns at least the destination.
                while (next + 1 < path.size() &&
                       glm::length(glm::vec2(path[next].x - at.x, path[next].z - at.z)) < 3)
                    ++next;
                keys.steer(*controller, path[next], 1, KeyRider::kTrot);
                return false;
            },
            levelStepLimit))
        return false;
    // The giver holds the horse; a halt now keeps it from trotting off when it is let go.
    if (!waitFor(
            "stand the horse at the giver", [&] { return keys.halt(*controller); }, 3))
        return false;
    keys.letGo();
    return true;
}

bool Playthrough::betRace(bool win) {
    // Losing means 2nd exactly: when riders come over the line together the place goes from
    // 1st to 3rd or lower between two of the race's place ticks, the race ends settling
    // nothing, and a player rides another.
    constexpr int kTriesToLose = 3;
    // Only a race meant to be lost comes round again, since betRaceOnce reports a missed win as
    // Failed. The first two such races lead to another; the third ends in the failure below.
    for (int attempt = 1;; ++attempt) {
        const BetOutcome outcome = betRaceOnce(win);
        if (outcome == BetOutcome::Failed) return false;
        if (outcome == BetOutcome::AsMeant) return true;
        if (attempt == kTriesToLose)
            return fail("lose a bet race", fmt::format("{} races, none lost at 2nd", attempt));
    }
}

// Rides one race and sorts its end: AsMeant when result and cash both agree with `win`, Again when
// a race meant to be lost was won or settled nothing, Failed for the rest.
Playthrough::BetOutcome Playthrough::betRaceOnce(bool win) {
    GameController* gc = GameController::instance.get();
    const std::string what = win ? "the bet race to win" : "the bet race to lose";
    if (!rideToGiver(kRaceGiver, "BetPanel")) return BetOutcome::Failed;
    note("menu", "bet panel");
    // Taken before Start is tapped, so that the checks at the end compare with the cash from
    // before the bet.
    const int before = cash();
    if (!tap(std::string(kBetPanel) + "/Start", "Start the bet race")) return BetOutcome::Failed;
    // rideCircuit gathers the posts as it starts and refuses fewer than two, so it must not be
    // called before they are out.
    if (!waitFor("the bet race is set out",
                 [&] { return world_.findAllWithTag("checkpointBet").size() >= 2; }))
        return BetOutcome::Failed;
    // rideCircuit waits for the countdown to go away. Called before the panel had shown, it would
    // take the countdown for finished and ride off early.
    if (!waitFor("the bet race's countdown shows",
                 [&] { return gc->countDownPanel && gc->countDownPanel->activeInHierarchy(); }))
        return BetOutcome::Failed;
    note("level", fmt::format("{} ({})", what, textAt(world_, "/HUD/LapText/Label")));
    // The race is over when it says how the bet went or, at a place that settles nothing,
    // when its lap label goes.
    auto ended = [&] {
        return message_.find("won the bet") != std::string::npos ||
               message_.find("lost the race") != std::string::npos ||
               !shown(world_, "/HUD/LapText");
    };
    // The last argument asks rideCircuit to come in second: it stops short of the line on the last
    // lap until a rider has crossed.
    if (!rideCircuit(what, "checkpointBet", ended, !win)) return BetOutcome::Failed;
    const bool won = message_.find("won the bet") != std::string::npos;
    const bool lost = message_.find("lost the race") != std::string::npos;
    const int stake = PlayerPrefsManager::store().getInt("betAmount", 0);
    if (win ? !won : !lost) {
        if (win) {
            fail("win the bet race", "it ended \"" + message_ + "\"");
            return BetOutcome::Failed;
        }
        note("level", won ? "the bet race is won, not lost: another one"
                          : "the bet race ended past 2nd, nothing settled: another one");
        // A race won by mistake still pays. Waiting for the money here keeps it out of the next
        // race, whose own `before` would otherwise be read too early.
        if (won && !waitFor("the stake is paid", [&] { return cash() == before + stake; }))
            return BetOutcome::Failed;
        return BetOutcome::Again;
    }
    // The match is exact: from 500 with a stake of 100, a win must reach 600 and a loss 400.
    if (!waitFor(win ? "the stake is paid" : "the stake is taken",
                 [&] { return cash() == before + (win ? stake : -stake); }))
        return BetOutcome::Failed;
    note("level", win ? "the bet race is won" : "the bet race is lost, as meant");
    return BetOutcome::AsMeant;
}

// `number` only names the run in the log and in failures; the mission played is whichever one the
// giver offers.
bool Playthrough::freeRoamMission(int number) {
    const std::string what = fmt::format("free-roam mission {}", number);
    if (!rideToGiver(kMissionGiver, "Offer")) return false;
    const std::string offer = kOffer;
    note("menu", fmt::format("mission offer: {} ({}, {})", textAt(world_, offer + "/Title"),
                             textAt(world_, offer + "/Reward"), textAt(world_, offer + "/Time")));
    const int before = cash();
    if (!tap(offer + "/Start", "Start the mission")) return false;
    if (!waitFor("the mission starts", [] { return SimpleMission::instance.get() != nullptr; }))
        return false;
    // Copied while the mission is running, so the check after the ride does not depend on the
    // instance still being there.
    const int reward = SimpleMission::instance->cash;
    auto ended = [&] {
        return message_.find("Well Done!") != std::string::npos ||
               message_.find("failed to Complete") != std::string::npos;
    };
    if (!rideMissionMarks(what, ended)) return false;
    // The ride ends the same way on success and failure, so the message is what tells them apart.
    if (message_.find("Well Done!") == std::string::npos)
        return fail("clear " + what, "it ended \"" + message_ + "\"");
    if (!waitFor("the mission's reward is paid", [&] { return cash() == before + reward; }))
        return false;
    note("level", what + " cleared");
    return true;
}

// True means only that `over` came true, not that the mission was won; the caller reads the
// message for that.
bool Playthrough::rideMissionMarks(const std::string& what, const std::function<bool()>& over) {
    GameController* gc = GameController::instance.get();
    SceneObject& horse = *gc->Horse;
    auto* controller = horse.getComponent<HorseController>();
    KeyRider keys(world_.input());
    keys.steerWithArrows();
    // Lives outside the polled condition because it carries the planned path and current target
    // from frame to frame. A fresh one each frame would plan again every time and log each frame
    // as a new target.
    MarkRoute route;
    // The mission's marks as the player sees them: its flags and the runaway, shown and not yet
    // reached; the nearest first.
    auto choose = [&]() -> SceneObject* {
        const glm::vec3 here = horse.transform().position();
        SceneObject* best = nullptr;
        float bestDistance = 1e9f;
        for (auto* goal : world_.findObjectsOfType<MissionGoal>())
            if (goal->object().activeInHierarchy() && !goal->called)
                if (const float d = glm::length(goal->object().transform().position() - here);
                    d < bestDistance)
                    best = &goal->object(), bestDistance = d;
        return best;
    };
    const bool ok = waitFor(
        "clear " + what,
        [&] {
            if (over()) return true;
            SceneObject* now = choose();
            // No mark is on show, as may happen between one and the next: the keys are let go and
            // the wait goes on until a mark appears or the mission ends.
            if (!now) {
                keys.letGo();
                return false;
            }
            // The call itself sets this frame's keys. It returns a value only when the target has
            // changed, and for the first mark that value is an empty string, which still counts,
            // so the first mark is logged too.
            if (rideToMark(route, keys, *controller, horse, *now))
                note("ride", "to " + now->name());
            return false;
        },
        levelStepLimit);
    keys.letGo();
    return ok;
}

}  // namespace tr::game
