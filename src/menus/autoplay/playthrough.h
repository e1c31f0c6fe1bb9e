#pragma once
// The autoplay: a headless player that goes through the game from the splash the way a player
// would, by tapping the buttons on screen and riding the horse, and tells what a player would
// notice on the way, one line each. The flow:
//
//   splash -> main menu -> Play -> first cowboy and first horse -> Training -> clear it ->
//   main menu -> Play -> the same riders -> Simulation is open -> its first level -> clear it
//   -> main menu
//
// Every step waits for what it expects with a time limit; the first one that does not happen
// ends the run with a line naming it.
//
// Lines (docs/menus.md): "[  12.35 s] <kind>: <what>", kinds scene, tap, menu, showroom,
// message, cash, unlock, level, ride; then "autoplay: ..." for the verdict.

#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/kernel/ref.h"

namespace tr {
class World;
class SceneObject;
class HorseController;
}  // namespace tr

namespace tr::game {

class KeyRider;

class Playthrough {
  public:
    // Drives `world`, whose content and progress store are in place and whose scene is not
    // loaded yet; writes its lines to `out`.
    Playthrough(World& world, std::ostream& out);

    // Runs the whole flow; true when every step happened.
    bool run();
    // Plays level `level` (from 1) of `mode` from the splash: through the menus to it, won the
    // way its bot wins it (level_bots.h), and back to the main menu. The level must be open.
    bool runLevel(const std::string& mode, int level);
    // The whole game on a fresh store: the Training tutorial, then every level of every mode
    // in the order they open, each from the main menu; the delivery runs; the whole roster
    // bought; Free roam's bet races (one won, one lost) and two missions. It ends saying each
    // unlock entry of the store, and fails when one is not open.
    bool runAll();
    // One part of Free roam from the splash (all_levels.h: kFreeRoamBets, kFreeRoamMissions).
    // The bets need a stake: the Training tutorial is played first for its reward.
    bool runFreeRoam(int part);
    // Delivery-run mission `mission` (from 1) from the splash, through the main menu's
    // "Delivery runs", and back to the main menu.
    bool runDelivery(int mission);
    // The step that did not happen (empty after a run that passed).
    const std::string& failedStep() const { return failed_; }
    int stepsDone() const { return steps_; }

    // Longest a menu step may take (its waits are under a second, a load a few frames), and
    // longest a step inside a level may take; seconds of real (headless) time.
    double stepLimit = 10;
    double levelStepLimit = 300;

  private:
    // --- the flow ---
    // The splash, then the main menu; the fresh store's values are the baseline.
    bool fromSplash();
    // From the main menu: Play, the showroom's riders, level `level` (from 1) of `mode` won,
    // and back to the main menu.
    bool playFromMainMenu(const std::string& mode, int level);
    // The verdict line of a run in which every step happened; true.
    bool passed();
    bool toMainMenu();
    bool throughShowroom();
    // --- Free roam (free_roam_play.cpp) ---
    // Into Free roam by the mode menu's entry (on the mode menu) or the main menu's Free roam
    // button (on the main menu), until the rider is in the saddle.
    bool enterFreeRoam(bool fromModeMenu);
    // A bet race at the town's giver at the 100$ stake: won, or lost on purpose (2nd; a race
    // that ends at a place settling nothing is followed by another, up to three).
    bool betRace(bool win);
    enum class BetOutcome { AsMeant, Again, Failed };
    BetOutcome betRaceOnce(bool win);
    // A timed mission at the town's mission giver, cleared.
    bool freeRoamMission(int number);
    // Rides up to the giver at `giverPath` until its panel `panel` shows, then stands.
    bool rideToGiver(const std::string& giverPath, const std::string& panel);
    // --- the delivery runs (delivery_play.cpp) ---
    // From the main menu to the delivery runs' menu.
    bool toDeliveryMenu();
    // Waits for the delivery runs' menu scene.
    bool deliveryMenuShows();
    // From the delivery runs' menu: mission `mission` (from 1) paged to, played and cleared;
    // it ends on that mission's cleared panel.
    bool playDelivery(int mission);
    // From a cleared mission's panel back to the main game's main menu.
    bool deliveryToMainMenu();
    // Every unlock entry of the store, one line each; false when one is not open.
    bool unlocksOpen();
    // On the showroom's `page`, pages to the next `what` `count` times, buying each, and taps
    // `select`.
    bool buyNext(const std::string& page, const std::string& what, const std::string& select,
                 int count = 1);
    // The button at `path` is shown and would take a tap (its panels are open).
    bool takesTaps(const std::string& path) const;
    // Waits until the button at `path` takes taps, then taps it.
    bool tapWhenReady(const std::string& path, const std::string& label);
    bool chooseLevel(const std::string& mode, int levelButton);
    bool playLevel(const std::string& mode, int level = 1);
    // Rides what a player is shown: a sequence's Skip, a loose horse to catch, the next
    // checkpoint; until the level ends.
    bool rideWhatIsShown(const std::string& what);
    // Rides the race's posts in order, lap after lap, until the level ends.
    bool rideRace(const std::string& what);
    // Rides the posts tagged `tag` in order, lap after lap, until `over` holds. With
    // `secondPlace` it stands short of the last line, off the riders' way, until one rider has
    // gone past and the place label reads 2nd, then rides over it.
    bool rideCircuit(const std::string& what, const std::string& tag,
                     const std::function<bool()>& over, bool secondPlace = false);
    // Rides to the nearest mark a mission shows (a place, a drop, a runaway) until `over`.
    bool rideMissionMarks(const std::string& what, const std::function<bool()>& over);
    // Rides up to the gunmen still standing and shoots them, nearest first.
    bool huntGunmen();
    bool playRoutine(const std::string& what, const std::vector<std::string>& lines);
    bool backToMainMenu();
    bool playTutorial();
    bool levelOver() const;
    bool rideTo(SceneObject& horse, SceneObject& gate, const std::string& name);
    // The waypoints from `from` to `to`: the navigation mesh's corners, each stretch round the
    // hazards; `to` last.
    std::vector<glm::vec3> routeTo(const glm::vec3& from, const glm::vec3& to) const;
    // Riding to a mark that may move or give way to another (a loose horse, a mission's flag):
    // the route along the mesh, planned again when the mark changes or half a second on.
    struct MarkRoute {
        Ref<SceneObject> target;
        std::string targetName;  // the mark's name, kept after it is gone
        std::vector<glm::vec3> path;
        size_t next = 0;
        double plannedAt = -1e9;
    };
    // One frame of riding `horse` to `mark` by `keys`. When the mark is another than the last
    // one, returns the last one's name (empty for the first).
    std::optional<std::string> rideToMark(MarkRoute& route, KeyRider& keys,
                                          const HorseController& controller, SceneObject& horse,
                                          SceneObject& mark);
    // Waypoints from `from` to `to` that keep clear of the level's hazards; ends with `to`.
    std::vector<glm::vec3> pathAround(const glm::vec3& from, const glm::vec3& to) const;

    // --- steps ---
    // Runs frames until `done` holds, watching; false (after naming the step) on time out.
    bool waitFor(const std::string& step, const std::function<bool()>& done, double seconds = -1);
    // Runs frames for `seconds`, watching.
    void look(double seconds);
    // Taps the button at `path` (must be shown and take input); false names the step.
    bool tap(const std::string& path, const std::string& label);
    bool tapButton(SceneObject* button, const std::string& label);
    bool fail(const std::string& step, const std::string& why);
    void frame();
    void note(const std::string& kind, const std::string& what);

    // --- what a player notices ---
    void watch();
    void watchScene();
    void watchStore();
    void watchMenus();

    World& world_;
    std::ostream& out_;
    std::string failed_;
    int steps_ = 0;

    std::string scene_;
    std::string message_;
    std::map<std::string, int> ints_;    // watched store entries, last value seen
    std::map<std::string, bool> shown_;  // watched panels, last state seen
    std::string showroomItem_;
    bool settling_ = false;  // the scene was activated this frame
};

}  // namespace tr::game
