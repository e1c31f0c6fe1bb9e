#include "menus/autoplay/playthrough.h"

#include <fmt/format.h>

#include <glm/glm.hpp>

#include <charconv>
#include <cmath>
#include <set>

#include "ai/enemy_ai.h"
#include "ai/follower_catch.h"
#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "level/check_point.h"
#include "level/death_zone.h"
#include "level/game_controller.h"
#include "level/level_manager.h"
#include "level/level_starter.h"
#include "level/message_syatem.h"
#include "menus/autoplay/all_levels.h"
#include "menus/autoplay/key_rider.h"
#include "menus/autoplay/level_bots.h"
#include "menus/char_sel_cam_controller.h"
#include "menus/loadlevel1.h"
#include "menus/menu.h"
#include "menus/mode_and_level_controller.h"
#include "platform/console/console.h"
#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/navigation/navigation.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/rider_controller.h"
#include "platform/packages/timeline.h"
#include "platform/physics/collider.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"
#include "racing/car.h"

namespace tr::game {

namespace {

// A player looks at a new screen for a moment before tapping.
constexpr double kLookSeconds = 0.5;

// The order is relied on by watchMenus, which pairs kModes[i] with the five level lists and
// kModes[i + 1] with the four mode buttons that can be locked. The names also build store keys
// such as "UnlockedRacingLevels", so their spelling matters.
const char* const kModes[] = {"Training", "Simulation", "Shooting", "Racing", "Bounty"};

// The scene name limits each entry to its own scene, so watchMenus does not look for the path
// elsewhere.
struct Panel {
    const char* scene;
    const char* path;
    const char* label;
};
// Panels a player sees open and close; the mode menu and level lists say more (watchMenus).
const Panel kPanels[] = {
    {"MainMenu", "/Canvas/QuitPanel", "quit panel"},
    {"CharacterSelection", "/Canvas/PlayerRelatedPanel", "cowboy page"},
    {"CharacterSelection", "/Canvas/HorseRelatedPanel", "horse page"},
};

// Menus a level puts up, by the name of their root object (the template's name).
struct LevelMenu {
    // Looked up by name with find, unlike the paths of Panel. backToMainMenu and levelOver use the
    // same names for the cleared and failed menus, so a renamed template must be changed there
    // too.
    const char* root;
    const char* label;
};
const LevelMenu kLevelMenus[] = {
    {"LevelClearedMenu", "level cleared"},
    {"LevelFailedMenu", "level failed"},
    {"PauseMenu", "paused"},
    {"GameOverMenu", "run lost"},
    {"ShootingUnlockedPanel", "Shooting unlocked"},
    {"RacingUnlockedPanel", "Racing unlocked"},
    {"BountyUnlockedPanel", "Bounty unlocked"},
};

// An object that does not exist counts as not shown, so callers can wait for something that has
// yet to be made.
bool shownAt(World& w, const std::string& path) {
    SceneObject* o = w.findPath(path, true);
    return o && o->activeInHierarchy();
}

}  // namespace

Playthrough::Playthrough(World& world, std::ostream& out) : world_(world), out_(out) {}

// ---------------------------------------------------------------- the flow

bool Playthrough::fromSplash() {
    if (!world_.scenes().loadNow("Splash")) return fail("show the splash", "it did not load");
    watchStore();  // the fresh store's values are the baseline, not news
    watch();
    return toMainMenu();
}

bool Playthrough::playFromMainMenu(const std::string& mode, int level) {
    if (!tap("/Canvas/PlayButton", "Play")) return false;
    if (!throughShowroom()) return false;
    if (!chooseLevel(mode, level - 1)) return false;
    if (!playLevel(mode, level)) return false;
    return backToMainMenu();
}

bool Playthrough::passed() {
    out_ << fmt::format("autoplay: every step happened ({} steps)\n", steps_);
    return true;
}

bool Playthrough::run() {
    if (!fromSplash()) return false;
    if (!playFromMainMenu("Training", 1)) return false;
    if (!playFromMainMenu("Simulation", 1)) return false;
    return passed();
}

bool Playthrough::runLevel(const std::string& mode, int level) {
    if (!fromSplash()) return false;
    if (!playFromMainMenu(mode, level)) return false;
    return passed();
}

bool Playthrough::runAll() {
    if (!fromSplash()) return false;
    for (const ModeLevels& mode : modeLevels()) {
        // Of the Training levels the tutorial is the one that opens the game; the others
        // repeat its lessons.
        const int levels = std::string_view(mode.mode) == "Training" ? 1 : mode.levels;
        for (int level = 1; level <= levels; ++level)
            if (!playFromMainMenu(mode.mode, level)) return false;
    }
    // The delivery runs, from the main menu's button: each mission as the menu pages to it,
    // back to that menu after each clear, and to the main menu after the last.
    if (!toDeliveryMenu()) return false;
    for (int mission = 1; mission <= deliveryRuns().levels; ++mission) {
        if (mission > 1) {
            if (!tapWhenReady("/Hud/DeliveryLevelHud/LevelClearedMenu/Missions", "Missions"))
                return false;
            if (!deliveryMenuShows()) return false;
        }
        if (!playDelivery(mission)) return false;
    }
    if (!deliveryToMainMenu()) return false;
    // With the cash won, the showroom's whole roster: every cowboy, then every horse.
    if (!tap("/Canvas/PlayButton", "Play")) return false;
    if (!buyNext("/Canvas/PlayerRelatedPanel", "cowboy", "Select", 3)) return false;
    if (!buyNext("/Canvas/HorseRelatedPanel", "horse", "Ride", 4)) return false;
    if (!waitFor("the mode menu shows", [&] {
            return world_.scenes().activeName() == "LevelSelection" &&
                   shownAt(world_, "/Canvas/ModesMenu");
        }))
        return false;
    // Free roam: a bet won and a bet lost at the town's race ground, two missions of the
    // town's giver.
    if (!enterFreeRoam(true)) return false;
    if (!betRace(true) || !betRace(false)) return false;
    if (!freeRoamMission(1) || !freeRoamMission(2)) return false;
    if (!unlocksOpen()) return false;
    return passed();
}

bool Playthrough::buyNext(const std::string& page, const std::string& what,
                          const std::string& select, int count) {
    if (!waitFor("the " + what + " page shows", [&] {
            return world_.scenes().activeName() == "CharacterSelection" && shownAt(world_, page);
        }))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!tap(page + "/NextButton", "Next")) return false;
        if (!shownAt(world_, page + "/BuyButton"))
            return fail("buy the next " + what, "it shows no Buy (owned already?)");
        const int cash = PlayerPrefsManager::store().getInt("cash", 0);
        if (!tap(page + "/BuyButton", "Buy")) return false;
        if (!waitFor("the " + what + " is bought",
                     [&] { return shownAt(world_, page + "/SelectButton"); }))
            return false;
        if (PlayerPrefsManager::store().getInt("cash", 0) >= cash)
            return fail("pay for the " + what, "the cash did not go down");
    }
    return tap(page + "/SelectButton", select);
}

// The splash is watched for 1 s here, and tap adds its own 0.5 s look before it touches the
// button.
bool Playthrough::toMainMenu() {
    look(1.0);
    if (!tap("/Canvas/StartButton", "Tap to start")) return false;
    if (!waitFor("the main menu shows", [&] { return world_.scenes().activeName() == "MainMenu"; }))
        return false;
    return waitFor("the message box and the music are there", [&] {
        return world_.findWithTag("MessageSystem") && world_.findWithTag("BGMusic");
    });
}

// Takes whatever cowboy and horse are on show and buys nothing, so it fails when either is not
// owned. It starts on the character scene and leaves the game on the mode menu, where chooseLevel
// begins.
bool Playthrough::throughShowroom() {
    // The controller is searched for on each call, because the scene may still be loading during
    // the first wait and there is nothing to hold on to yet.
    auto screen = [&] { return world_.findObjectOfType<CharSelCamController>(); };
    if (!waitFor("the cowboy page shows", [&] {
            return world_.scenes().activeName() == "CharacterSelection" && screen() &&
                   shownAt(world_, "/Canvas/PlayerRelatedPanel");
        }))
        return false;
    if (!shownAt(world_, "/Canvas/PlayerRelatedPanel/SelectButton"))
        return fail("select the cowboy on show", "it is not owned (only Buy is shown)");
    if (!tap("/Canvas/PlayerRelatedPanel/SelectButton", "Select")) return false;
    // Both pages belong to the same scene, so a change of scene cannot mark this step; the panel
    // and the controller's own state must agree before the horse's button is tapped.
    if (!waitFor("the horse page shows", [&] {
            return shownAt(world_, "/Canvas/HorseRelatedPanel") && screen() &&
                   !screen()->playerSelecting;
        }))
        return false;
    if (!shownAt(world_, "/Canvas/HorseRelatedPanel/SelectButton"))
        return fail("ride the horse on show", "it is not owned (only Buy is shown)");
    if (!tap("/Canvas/HorseRelatedPanel/SelectButton", "Ride")) return false;
    return waitFor("the mode menu shows", [&] {
        return world_.scenes().activeName() == "LevelSelection" &&
               shownAt(world_, "/Canvas/ModesMenu");
    });
}

// levelButton counts from 0 and the objects from 1: "Shooting" with 2 taps
// /Canvas/ShootingList/Levels/Level3. The mode menu must be showing when this is called.
bool Playthrough::chooseLevel(const std::string& mode, int levelButton) {
    const std::string list = "/Canvas/" + mode + "List";
    look(kLookSeconds);
    // A mode without a Lock object passes as open. The lock's own switch is tested, so a hidden
    // parent does not make a locked mode look open.
    if (SceneObject* lock = world_.findPath("/Canvas/ModesMenu/" + mode + "Mode/Lock", true);
        lock && lock->activeSelf())
        return fail("see " + mode + " open", "its entry still shows the lock");
    if (!tap("/Canvas/ModesMenu/" + mode + "Mode", mode)) return false;
    if (!waitFor("the " + mode + " levels show", [&] { return shownAt(world_, list); }))
        return false;
    const std::string button = fmt::format("{}/Levels/Level{}", list, levelButton + 1);
    if (!shownAt(world_, button + "/Unlocked"))
        return fail("choose " + mode + " level " + std::to_string(levelButton + 1),
                    "it shows locked");
    if (!tap(button, fmt::format("{} level {}", mode, levelButton + 1))) return false;
    return waitFor("the level loads", [&] { return world_.scenes().activeName() == "GamePlay"; });
}

// Chooses how a level is played, and the order of the tests is part of that choice. A routine
// comes first and takes over the intro as well; then the intro is ended, the tutorial is done
// where there is one, races go to rideRace, and other levels are ridden by their gate list or by
// what they show. On success the level-cleared menu is up, which backToMainMenu needs.
bool Playthrough::playLevel(const std::string& mode, int levelNumber) {
    const std::string what = "the " + mode + " level";
    if (!waitFor(what + " is built",
                 [] { return GameController::instance && LevelManager::instance; }))
        return false;
    GameController* gc = GameController::instance.get();
    LevelManager* level = LevelManager::instance.get();
    if (gc->runRefused()) return fail("play " + what, "the game refused to build the run");
    note("level", fmt::format("{} level {} starts", mode,
                              static_cast<int64_t>(Constants::CurrentLevel) + 1));
    // A level with a routine is played by it from its first frame (its intro included).
    if (const LevelBot* bot = findLevelBot(mode, levelNumber))
        return playRoutine(fmt::format("{} level {}", mode, levelNumber), routineLines(*bot));

    // The intro: a player taps Skip when there is one; some levels end it by themselves.
    if (SceneObject* intro = level->TimeLine.get(); intro && intro->activeInHierarchy()) {
        SceneObject* skip = nullptr;
        // The last button found is kept when the intro holds several.
        for (Button* b : intro->getComponentsInChildren<Button>(false)) skip = &b->object();
        if (skip) {
            look(1.0);
            // Frames pass during the look, and the intro may have ended by itself meanwhile.
            // tapButton would fail on a hidden button, so the intro is tested again first.
            if (intro->activeInHierarchy() && !tapButton(skip, "Skip")) return false;
        }
    }
    // The intro counts as over when each object it was to enable is active. Entries that are null
    // are passed over, and an empty list counts as over at once.
    if (!waitFor("the intro of " + what + " ends", [&] {
            for (const auto& o : gc->ThingsToEnableAfterSkip)
                if (o && !o->activeInHierarchy()) return false;
            return true;
        }))
        return false;
    if (!waitFor("the horse is there", [&] { return gc->Horse && gc->Horse->activeInHierarchy(); }))
        return false;

    // Level number 0 is the tutorial, in which the rider starts on foot and mounts by himself; the
    // saddle check below would time out if it ran before this.
    if (level->levelNumber == 0 && !playTutorial()) return false;
    // Elsewhere the rider starts in the saddle, a frame after the horse is brought.
    auto* horseControls = gc->Horse->getComponent<HorseController>();
    if (!waitFor(
            "the rider is in the saddle",
            [&] { return horseControls && horseControls->playerInput; }, 3))
        return false;

    if (mode == "Racing") return rideRace(fmt::format("{} level {}", mode, levelNumber));
    auto* gates = world_.findObjectOfType<CheckPointController>();
    // A level that starts at a volume to ride into, or sends the rider on errands without a
    // list, is ridden by what it shows.
    if (!gates || world_.findObjectOfType<LevelStarter>())
        return rideWhatIsShown(fmt::format("{} level {}", mode, levelNumber));
    // The list shrinks as the gates are ridden through.
    while (!gates->CheckPointList.empty() && !levelOver()) {
        // The front is read anew on each pass because the game takes ridden gates off the list.
        // The name is copied below since the gate may be gone once the ride ends.
        Ref<SceneObject> gate = gates->CheckPointList.front();
        if (!gate) return fail("ride " + what, "a checkpoint of its list is gone");
        const std::string name = gate->name();
        if (!rideTo(*gc->Horse, *gate, name)) return false;
        note("ride", "through " + name);
    }
    // A level whose list is done but that goes on (a last errand after it) is ridden on.
    if (mode != "Training" && levelNumber > 1 && !levelOver())
        return rideWhatIsShown(fmt::format("{} level {}", mode, levelNumber));
    if (!waitFor(
            "the level-cleared menu shows", [&] { return levelOver(); }, levelStepLimit))
        return false;
    // levelOver is true for a failed level too, so the failure has to be ruled out before success
    // is returned.
    if (world_.find("LevelFailedMenu"))
        return fail("clear " + what, "the level failed (\"" + message_ + "\")");
    return true;
}

// Finishes a shooting level whose routine left gunmen standing. On each pass it picks the nearest
// living one, rides into range, halts, fires a burst of four and then chooses again, so a gunman
// who was missed is simply aimed at once more. It ends when the level is over, which includes a
// failed level; the caller tells the two apart.
bool Playthrough::huntGunmen() {
    constexpr float kShotRange = 26;  // metres: near enough to hit, beyond a gunman's own 15
    GameController* gc = GameController::instance.get();
    SceneObject& horse = *gc->Horse;
    auto* controller = horse.getComponent<HorseController>();
    if (!controller) return fail("hunt the gunmen", "the horse has no controller to ride it");
    note("level", "gunmen left standing: riding up to them");
    Console hands(world_, nullptr);
    KeyRider keys(world_.input());
    keys.steerWithArrows();
    const bool ok = waitFor(
        "shoot the gunmen left",
        [&] {
            if (levelOver()) return true;
            const glm::vec3 here = horse.transform().position();
            SceneObject* nearest = nullptr;
            float best = 1e9f;
            for (auto* enemy : world_.findObjectsOfType<EnemyAI>())
                if (enemy->object().activeInHierarchy() && !enemy->isDead)
                    if (const float d = glm::length(enemy->object().transform().position() - here);
                        d < best)
                        best = d, nearest = &enemy->object();
            if (!nearest) return false;  // the clear is on its way
            if (best > kShotRange) {
                // Aiming for 22 m makes the rider slow down before the shooting range of 26 m: at
                // 30 m, straight ahead, gaitFor answers canter because 30 is below 22 + 15.
                keys.steer(*controller, nearest->transform().position(), kShotRange - 4);
                return false;
            }
            // Halting takes several frames, as S is tapped once per gait. Until halt reports a
            // standing horse this returns false and is called again on the next frame.
            if (!keys.halt(*controller)) return false;
            // The console is about to press keys of its own, so KeyRider gives up the ones it
            // still holds.
            keys.letGo();
            for (const char* line : {"press Tab", "frames 1", "press J", "frames 20", "press J",
                                     "frames 20", "press J", "frames 20", "press J", "frames 20"}) {
                hands.execute(line);
                // The console steps frames without going through frame(), so the changes they
                // bring are picked up here. waitFor tests its limit between passes, so a burst of
                // 81 frames is cut short by the end of the level but not by the time limit.
                watch();
                if (levelOver()) return true;
            }
            return false;
        },
        levelStepLimit);
    keys.letGo();
    return ok;
}

// Both menus end the ride. A cleared level still counts as failed here unless the message on
// screen has "Ranked 1st", so message_ must hold the result by the time the menu shows.
bool Playthrough::rideRace(const std::string& what) {
    if (!rideCircuit(what, "checkpoint", [&] { return levelOver(); })) return false;
    if (world_.find("LevelFailedMenu"))
        return fail("clear " + what, "the level failed (\"" + message_ + "\")");
    // The race is ridden to be won: any other place clears the level but not as meant.
    if (message_.find("Ranked 1st") == std::string::npos)
        return fail("win " + what, "the race ended \"" + message_ + "\"");
    note("level", what + " cleared");
    return true;
}

bool Playthrough::rideCircuit(const std::string& what, const std::string& tag,
                              const std::function<bool()>& over, bool secondPlace) {
    constexpr float kPostRadius = 3;   // near enough to a post's middle: its box has the horse
    constexpr float kLead = 18;        // metres before a post the turn for the next one starts
    constexpr float kMissed = 60;      // metres from a post not counted: it was missed
    constexpr float kSprintFrom = 40;  // metres to the post from which a straight is sprinted
    constexpr float kSprintCone = 12;  // degrees off the nose the post may lie for a sprint
    GameController* gc = GameController::instance.get();
    SceneObject& horse = *gc->Horse;
    auto* controller = horse.getComponent<HorseController>();
    if (!controller) return fail("ride " + what, "the horse has no controller to ride it");
    // The posts, by their numbers; 1 is the lap line, ridden last in each lap.
    std::map<int, Ref<SceneObject>> posts;
    auto gather = [&] {
        posts.clear();
        for (SceneObject* post : world_.findAllWithTag(tag)) {
            int number = 0;
            const std::string& name = post->name();
            const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
            if (post->activeInHierarchy() && ec == std::errc() && end == name.data() + name.size())
                posts[number] = Ref<SceneObject>(post);
        }
    };
    gather();
    if (posts.size() < 2) return fail("ride " + what, "it has no numbered posts to ride round");
    // The countdown: the horse stands until it ends.
    if (gc->countDownPanel && !waitFor(
                                  "the countdown of " + what + " ends",
                                  [&] { return !gc->countDownPanel->activeInHierarchy(); }, 10))
        return false;
    KeyRider keys(world_.input());
    keys.steerWithArrows();
    // The start is short of the lap line (behind it, or on the closing straight): post 1 is
    // ridden first, and after it every post in order.
    auto post = posts.begin();
    auto after = [&](std::map<int, Ref<SceneObject>>::iterator p) {
        return ++p == posts.end() ? posts.begin() : p;
    };
    int postsRidden = 0;
    int wanted = 1;  // the post ridden for while the posts are away
    // Coming in second: where the horse stands short of the last line, and whether it stands
    // there yet or rides on.
    enum class Hold { No, Riding, Standing, Going } hold = Hold::No;
    double goingSince = 0;
    auto onHud = [&](const char* path) {
        SceneObject* o = world_.findPath(path, true);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : std::string();
    };
    auto lastLap = [&] {
        // "Lap 2/2": the lap label of the lap being ridden.
        const std::string lap = onHud("/HUD/LapText/Label");
        const size_t slash = lap.find('/'), space = lap.find(' ');
        return slash != std::string::npos && space != std::string::npos &&
               lap.substr(space + 1, slash - space - 1) == lap.substr(slash + 1);
    };
    const bool ok = waitFor(
        "clear " + what,
        [&] {
            if (over()) return true;
            if (post == posts.end() || !post->second || !after(post)->second) {
                // The posts were made again (or the race is going): the same number of the
                // new ones.
                const int number = post == posts.end() ? wanted : post->first;
                wanted = number;
                gather();
                post = posts.find(number);
                if (post == posts.end() || !post->second || !after(post)->second) {
                    keys.letGo();
                    post = posts.end();
                    return false;
                }
            }
            const Car* car = playerCar(horse, false);
            if (car && car->currentWaypoint == post->first) {
                ++postsRidden;
                post = after(post);
            }
            const glm::vec3 here = horse.transform().position();
            const glm::vec3 to = post->second->transform().position();
            const float left = glm::length(glm::vec2(to.x - here.x, to.z - here.z));
            if (secondPlace && hold == Hold::No && car && post == posts.begin() &&
                car->cpt_waypoint == static_cast<int>(posts.size()) && lastLap())
                hold = Hold::Riding;
            // On a long straight with the post dead ahead it sprints, as a racer does, and lets
            // the key up well before the turn (and while it waits to come in second).
            const float offNose = std::fabs(
                KeyRider::angleTo(horse.transform().forward(), to - horse.transform().position()));
            keys.sprint(hold == Hold::No && left > kSprintFrom && offNose < kSprintCone);
            if (hold != Hold::No) {
                // The closing straight, from the last post to the line. The line's box is 24 m
                // wide and 8 deep and the riders keep within 5 m of its middle: the horse
                // stands 9 m beside it and a stride short of the box, out of their way and in
                // the box well within a place tick (0.5 s) of starting off. It comes up to
                // the spot at a walk, so that the halt does not carry it into the box.
                constexpr float kBack = 4.8f, kAside = 9, kHalfDepth = 4;
                const glm::vec3 from = posts.rbegin()->second->transform().position();
                glm::vec2 along(to.x - from.x, to.z - from.z);
                along = glm::length(along) > 0.1f ? glm::normalize(along) : glm::vec2(0, 1);
                const glm::vec2 side(-along.y, along.x), line(to.x, to.z);
                const std::string place = onHud("/HUD/PosText/Label");
                // A rider seen in the line's box or just past it has finished: from the next
                // place tick the horse is 2nd, unless a second one came in with him.
                bool riderIn = false;
                for (const Car* other : world_.findObjectsOfType<Car>()) {
                    if (other->isPlayer || !other->object().activeInHierarchy()) continue;
                    const glm::vec3 p = other->transform().position();
                    const glm::vec2 from_line = glm::vec2(p.x, p.z) - line;
                    const float past = glm::dot(from_line, along);
                    riderIn = riderIn || (past > -kHalfDepth && past < 40 &&
                                          std::fabs(glm::dot(from_line, side)) < 14);
                }
                if (hold != Hold::Going && riderIn && place.rfind("Pos 1/", 0) != 0) {
                    note("ride", fmt::format("a rider is over the line, {}: over it too", place));
                    hold = Hold::Going;
                    goingSince = world_.time().realtimeSinceStartup;
                }
                if (hold == Hold::Going) {
                    // Straight on into the box beside the riders' way; should a rider stand
                    // there, through its middle after a few seconds.
                    const glm::vec2 in = line + side * kAside + along * 2.0f;
                    if (world_.time().realtimeSinceStartup - goingSince < 4)
                        keys.gallopTowards(*controller, glm::vec3(in.x, here.y, in.y));
                    else
                        keys.steer(*controller, to, kPostRadius);
                    return false;
                }
                const glm::vec2 spot = line - along * kBack + side * kAside;
                if (hold == Hold::Riding) {
                    const float off = glm::length(spot - glm::vec2(here.x, here.z));
                    if (off < 1) {
                        hold = Hold::Standing;
                        note("ride", fmt::format("standing short of the line ({}, {})",
                                                 onHud("/HUD/LapText/Label"), place));
                    } else {
                        keys.steer(*controller, glm::vec3(spot.x, here.y, spot.y), 0.5f,
                                   off < 10 ? KeyRider::kWalk : KeyRider::kGallop);
                    }
                    return false;
                }
                keys.halt(*controller);
                return false;
            }
            // Near the post the turn for the next one starts, at a gallop; a post missed that
            // way is gone back to at a pace that makes the turn.
            if (left < kLead)
                keys.gallopTowards(*controller, after(post)->second->transform().position());
            else if (left > kMissed && postsRidden > 0)
                keys.steer(*controller, to, kPostRadius);
            else
                keys.gallopTowards(*controller, to);
            return false;
        },
        2 * levelStepLimit);
    keys.letGo();
    if (ok) note("ride", fmt::format("{} posts ridden", postsRidden));
    return ok;
}

std::optional<std::string> Playthrough::rideToMark(MarkRoute& route, KeyRider& keys,
                                                   const HorseController& controller,
                                                   SceneObject& horse, SceneObject& mark) {
    constexpr float kWaypointRadius = 3;
    constexpr double kReplanSeconds = 0.5;  // a moving mark is looked for again this often
    std::optional<std::string> before;
    const bool moved = &mark != route.target.get();
    const double t = world_.time().realtimeSinceStartup;
    if (moved || t - route.plannedAt > kReplanSeconds) {
        if (moved) before = route.target ? route.targetName : std::string();
        route.target = Ref<SceneObject>(&mark);
        route.targetName = mark.name();
        route.path = routeTo(horse.transform().position(), mark.transform().position());
        route.next = 0;
        route.plannedAt = t;
    }
    const glm::vec3 at = horse.transform().position();
    const std::vector<glm::vec3>& path = route.path;
    while (route.next + 1 < path.size() &&
           glm::length(glm::vec2(path[route.next].x - at.x, path[route.next].z - at.z)) <
               kWaypointRadius)
        ++route.next;
    const bool last = route.next + 1 >= path.size();
    keys.steer(controller, last ? mark.transform().position() : path[route.next],
               last ? 1.0f : kWaypointRadius);
    return before;
}

bool Playthrough::rideWhatIsShown(const std::string& what) {
    GameController* gc = GameController::instance.get();
    SceneObject& horse = *gc->Horse;
    auto* controller = horse.getComponent<HorseController>();
    if (!controller) return fail("ride " + what, "the horse has no controller to ride it");
    KeyRider keys(world_.input());
    MarkRoute route;
    std::set<SceneObject*> skipped;  // each sequence's Skip is tapped once
    auto skipShown = [&]() -> SceneObject* {
        for (auto* seq : world_.findObjectsOfType<TimelinePlayer>())
            if (SceneObject* skip = seq->object().findChild("Skip");
                skip && skip->activeInHierarchy() && skip->getComponent<Button>() &&
                !skipped.count(skip))
                return skip;
        return nullptr;
    };
    // What a player is sent to: the volume that starts the level, the next gate of a list,
    // the nearest loose horse (its rope is the errand), else the nearest checkpoint not yet
    // ridden into.
    auto choose = [&]() -> SceneObject* {
        const glm::vec3 here = horse.transform().position();
        SceneObject* best = nullptr;
        float bestDistance = 1e9f;
        auto consider = [&](SceneObject& o) {
            const float d = glm::length(o.transform().position() - here);
            if (d < bestDistance) best = &o, bestDistance = d;
        };
        for (auto* starter : world_.findObjectsOfType<LevelStarter>())
            if (starter->object().activeInHierarchy()) consider(starter->object());
        if (best) return best;
        // A list of gates is ridden in its order.
        for (auto* list : world_.findObjectsOfType<CheckPointController>())
            if (list->object().activeInHierarchy() && !list->CheckPointList.empty())
                if (SceneObject* front = list->CheckPointList.front().get();
                    front && front->activeInHierarchy())
                    return front;
        for (auto* loose : world_.findObjectsOfType<HorseThatFollows>())
            if (loose->object().activeInHierarchy() && !loose->called && !loose->horseCatched)
                consider(loose->object());
        if (best) return best;
        for (auto* gate : world_.findObjectsOfType<CheckPoint>())
            if (gate->object().activeInHierarchy() && !gate->called) consider(gate->object());
        return best;
    };
    const bool ok = waitFor(
        "clear " + what,
        [&] {
            if (levelOver()) return true;
            if (SceneObject* skip = skipShown()) {
                keys.letGo();
                look(1.0);
                skipped.insert(skip);
                if (skip->activeInHierarchy()) tapButton(skip, "Skip");
                return false;
            }
            SceneObject* now = choose();
            if (!now) {
                keys.letGo();
                return false;
            }
            if (const auto before = rideToMark(route, keys, *controller, horse, *now);
                before && !before->empty())
                note("ride", "to " + *before);
            return false;
        },
        2 * levelStepLimit);
    keys.letGo();
    if (!ok) return false;
    if (world_.find("LevelFailedMenu"))
        return fail("clear " + what, "the level failed (\"" + message_ + "\")");
    note("level", what + " cleared");
    return true;
}

// Runs the lines in order and stops at the first that is refused, fails, or leaves the
// level-failed menu up. A level cleared early does not stop it: the lines that remain are still
// given. Afterwards shooting levels get a hunt for gunmen left over, and the final menu is
// awaited.
bool Playthrough::playRoutine(const std::string& what, const std::vector<std::string>& lines) {
    Console hands(world_, nullptr);  // no store: a routine gives input and nothing else
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string step = fmt::format("{}, line {} ({})", what, i + 1, lines[i]);
        std::string why;
        if (!isInputLine(lines[i], why)) return fail(step, why);
        // tap is handled here and not by the console, with the path starting after the four
        // characters of "tap ". It counts its own step and goes straight on, so a failure it
        // causes is noticed at the next console line or at the end.
        if (lines[i].rfind("tap ", 0) == 0) {
            const std::string path = lines[i].substr(4);
            if (!tap(path, path)) return false;
            continue;
        }
        const CommandResult r = hands.execute(lines[i]);
        // A line may have run many frames inside the console, so the log is brought up to date
        // before the result is judged. Messages that came and went within one line are not seen.
        watch();
        if (!r.ok()) return fail(step, r.message);
        ++steps_;
        if (world_.find("LevelFailedMenu"))
            return fail(step, "the level failed (\"" + message_ + "\")");
    }
    // A gunman who ran elsewhere than the routine expects is still about: ride within a
    // shot of the nearest one (out of his own reach), halt, lock on and shoot, as a player
    // would, until the level ends.
    if (what.rfind("Shooting", 0) == 0 && !levelOver() && !huntGunmen()) return false;
    if (!waitFor(
            "the level-cleared menu shows", [&] { return levelOver(); }, levelStepLimit))
        return false;
    if (world_.find("LevelFailedMenu"))
        return fail("clear " + what, "the level failed (\"" + message_ + "\")");
    note("level", what + " cleared");
    return true;
}

// The Training tutorial, the way a player follows its hints: each hint on screen says what to
// do, and the bot does it with the keys, then waits for the next hint.
bool Playthrough::playTutorial() {
    GameController* gc = GameController::instance.get();
    SceneObject* rider = gc ? gc->rider.get() : nullptr;
    if (!rider) return fail("the tutorial", "there is no rider");
    auto* riderController = rider->getComponent<RiderController>();
    if (!riderController) return fail("the tutorial", "the rider has no controller");
    KeyRider keys(world_.input());
    // Hints are found by name under /HUD/Tutorial, and one that is missing reads as not shown, so
    // waitHint can begin before the hint exists.
    auto hint = [&](const std::string& name) {
        SceneObject* o = world_.findPath("/HUD/Tutorial/" + name, true);
        return o && o->activeInHierarchy();
    };
    auto waitHint = [&](const std::string& name) {
        if (!waitFor(
                "the tutorial's " + name + " hint", [&] { return hint(name); }, 30))
            return false;
        // The lookup needs no null test, because the wait above has just found this object active
        // and no frame has passed since.
        if (auto* text = world_.findPath("/HUD/Tutorial/" + name, true)->getComponent<Text>())
            note("hint", "\"" + text->text + "\"");
        return true;
    };
    // The key stays down for one whole frame so that the game can see it pressed before it is
    // released.
    auto tapKey = [&](const std::string& key) {
        world_.input().press(key);
        frame();
        world_.input().release(key);
        note("key", key);
    };
    // walk sets the keys and tests the distance in the same call, so it works as the wait's
    // condition. The release afterwards covers a timeout, when walk has not let go itself.
    auto walkTo = [&](const glm::vec3& to, float radius, const std::string& where) {
        const bool ok = waitFor(
            "walk to " + where, [&] { return keys.walk(*rider, to, radius); }, 30);
        keys.letGo();
        if (ok) note("walk", "to " + where);
        return ok;
    };

    // The steps follow the order in which the tutorial puts up its hints. Each waitHint fails
    // after 30 s, so a key pressed too early or not understood shows up as the next hint missing.
    if (!waitHint("Camera") || !waitHint("Move")) return false;
    SceneObject* post = world_.findPath("/TrainingLevel0/WalkMark", true);
    if (!post) return fail("the tutorial's walk", "there is no post to walk to");
    if (!walkTo(post->transform().position(), 0.8f, "the post")) return false;
    if (!waitHint("Action")) return false;
    tapKey("J");
    if (!waitHint("Defense")) return false;
    // Held over two frames, one more than tapKey gives.
    world_.input().press("K");
    frame();
    frame();
    world_.input().release("K");
    note("key", "K (held)");
    if (!waitHint("TargetLock")) return false;
    tapKey("Tab");
    if (!waitHint("ChangeWeapon")) return false;
    tapKey("2");
    look(0.3);
    SceneObject* outlaw = world_.findPath("/TrainingLevel0/Outlaw", true);
    if (!waitFor(
            "shoot the outlaw",
            [&] {
                if (!outlaw || !outlaw->activeInHierarchy()) return true;
                // A try costs one frame and 0.3 s, plus the frame waitFor adds, and is repeated
                // until the outlaw is hidden or 30 s are over.
                tapKey("J");
                look(0.3);
                return false;
            },
            30))
        return false;
    note("shot", "the outlaw is down");
    if (!waitHint("Mount")) return false;
    if (!gc->Horse) return fail("the tutorial's mount", "there is no horse");
    // The walk stops 2.5 m from the horse's middle, and E is pressed from there; mounting is then
    // confirmed by the rider controller.
    if (!walkTo(gc->Horse->transform().position(), 2.5f, "the horse")) return false;
    tapKey("E");
    if (!waitFor(
            "get on the horse", [&] { return riderController->mounted(); }, 5))
        return false;
    if (!waitHint("HorseMove") || !waitHint("HorseJump")) return false;
    tapKey("Space");
    return true;
}

// True for success and failure alike. Callers that must know which look for LevelFailedMenu
// themselves.
bool Playthrough::levelOver() const {
    return world_.find("LevelClearedMenu") || world_.find("LevelFailedMenu");
}

// Rides the horse to `gate` the way a rider does, with the keys: along the navigation mesh's
// path round the buildings, fences and the river (straight at it where there is no mesh),
// around the hazards (the death zones) on each stretch, until the gate has taken the horse (it
// hides itself) or the level has ended. The horse stands still at the end, so the next ride
// starts fresh.
bool Playthrough::rideTo(SceneObject& horse, SceneObject& gate, const std::string& name) {
    constexpr float kWaypointRadius = 3;  // metres: near enough to a detour point to go on
    auto* controller = horse.getComponent<HorseController>();
    if (!controller) return fail("ride to " + name, "the horse has no controller to ride it");
    // Without this check the keys would do nothing, and the ride would be reported as a timeout
    // instead of its real cause.
    if (!controller->playerInput)
        return fail("ride to " + name, "the horse does not answer the keys (no one rides it)");
    // A Ref is held because the gate may be destroyed on the way, and it then reads as empty where
    // a plain pointer would dangle.
    Ref<SceneObject> gateRef(&gate);
    const std::vector<glm::vec3> path =
        routeTo(horse.transform().position(), gate.transform().position());
    KeyRider keys(world_.input());
    bool ok = true;
    // Each point of the path is a wait of its own with the full time limit, so a route with many
    // corners may take longer than one limit in all. Each point reached also counts as a step.
    for (size_t i = 0; i < path.size() && ok; ++i) {
        const bool last = i + 1 == path.size();
        ok = waitFor(
            "ride to " + name,
            [&] {
                if (levelOver()) return true;
                // Has to come before the next line, which dereferences the gate on the last
                // stretch. A gate taken earlier on the route ends the ride here as soon as that
                // stretch begins.
                if (last && (!gateRef || !gateRef->activeInHierarchy())) return true;
                const glm::vec3 to = last ? gateRef->transform().position() : path[i];
                const glm::vec3 d = to - horse.transform().position();
                if (!last && glm::length(glm::vec2(d.x, d.z)) < kWaypointRadius) return true;
                keys.steer(*controller, to, last ? 1.0f : kWaypointRadius);
                return false;
            },
            levelStepLimit);
    }
    keys.letGo();
    return ok;
}

// Gives the points to ride through, without the start and with `to` itself as the last one. The
// result therefore has at least one point, which the callers rely on when they index it.
std::vector<glm::vec3> Playthrough::routeTo(const glm::vec3& from, const glm::vec3& to) const {
    // The mesh's corners are the turns round what stands in the way; the hazards are not in
    // the mesh (a level brings them after it was built), so each stretch goes round them.
    std::vector<glm::vec3> corners;
    // The first and last corners are dropped, as they stand for the two ends: S, A, B, T leaves A
    // and B, and the exact `to` is added below. The size test keeps begin + 1 from passing end -
    // 1; two corners give an empty range. Without a mesh or a path, the straight line remains.
    if (auto* nav = world_.system<Navigation>(); nav && nav->isBuilt())
        if (auto found = nav->calculatePath(from, to); found && found->corners.size() > 1)
            corners.assign(found->corners.begin() + 1, found->corners.end() - 1);
    corners.push_back(to);
    std::vector<glm::vec3> path;
    glm::vec3 here = from;
    for (const glm::vec3& corner : corners) {
        for (const glm::vec3& p : pathAround(here, corner)) path.push_back(p);
        here = corner;
    }
    return path;
}

// Works on the ground plane and adds at most one detour point for each hazard. A detour becomes
// the start of the line that is tested against the zones visited after it, so the order in which
// the zones come matters.
std::vector<glm::vec3> Playthrough::pathAround(const glm::vec3& from, const glm::vec3& to) const {
    constexpr float kClearance = 4;  // metres kept between the horse and a hazard's edge
    std::vector<glm::vec3> path;
    glm::vec3 here = from;
    for (auto* zone : world_.findObjectsOfType<DeathZone>()) {
        const glm::vec3 c = zone->transform().position();
        // Half the diagonal of the box, so the circle holds its corners: a box of 6 by 8 gives 5.
        // A zone without a box counts as 1 m.
        float radius = 1;
        if (auto* box = zone->getComponent<BoxCollider>())
            radius = 0.5f * glm::length(glm::vec2(box->size.x, box->size.z));
        glm::vec2 a(here.x, here.z), b(to.x, to.z), p(c.x, c.z);
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // Start and end in the same place would mean a division by zero below.
        if (len2 < 1e-6f) continue;
        // Finds the point of the stretch closest to the hazard. From (0, 0) to (0, 100) with a
        // hazard of radius 5 at (2, 50), t is 0.5, the closest point is (0, 50), and its distance
        // of 2 is below 5 + 4, so a detour is made. Hazards beyond either end give a t of 0 or 1
        // and are passed over.
        const float t = glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
        const glm::vec2 nearest = a + ab * t;
        if (glm::length(p - nearest) > radius + kClearance || t <= 0 || t >= 1) continue;
        // Pass the hazard on the side the line already leans to.
        glm::vec2 side(-ab.y, ab.x);
        side = glm::normalize(side);
        // In the same example side starts as (-1, 0), which already points from the hazard to the
        // line, so it is kept. The detour is then 5 + 4 + 1 = 10 m from the hazard, at (-8, 50). A
        // hazard right on the line gives 0 and also keeps the side.
        if (glm::dot(nearest - p, side) < 0) side = -side;
        const glm::vec2 detour = p + side * (radius + kClearance + 1);
        here = {detour.x, from.y, detour.y};
        path.push_back(here);
    }
    path.push_back(to);
    return path;
}

// Requires the level-cleared menu, so it can follow a won level but not a failed one. It ends on
// the main menu, ready for the next tap on Play.
bool Playthrough::backToMainMenu() {
    SceneObject* menu = world_.find("LevelClearedMenu");
    if (!menu) return fail("back to the main menu", "there is no level-cleared menu");
    SceneObject* button = menu->findChild("MainMenu");
    if (!button) return fail("back to the main menu", "the level-cleared menu has no MainMenu");
    look(kLookSeconds);
    if (!tapButton(button, "Main Menu")) return false;
    if (!waitFor("the main menu shows", [&] { return world_.scenes().activeName() == "MainMenu"; }))
        return false;
    look(kLookSeconds);
    // toMainMenu is content with finding a message box; here there must be exactly one, so a
    // second one made by coming back to the menu is caught.
    if (world_.findAllWithTag("MessageSystem").size() != 1)
        return fail("one message box on the way back",
                    fmt::format("there are {}", world_.findAllWithTag("MessageSystem").size()));
    return waitFor("the music plays again", [&] { return world_.findWithTag("BGMusic"); });
}

// ---------------------------------------------------------------- steps

void Playthrough::frame() {
    world_.step();
    watch();
}

void Playthrough::look(double seconds) {
    // The tiny margin absorbs rounding in the summed frame times, which could otherwise cost one
    // frame more than was asked for.
    const double until = world_.time().realtimeSinceStartup + seconds;
    while (world_.time().realtimeSinceStartup + 1e-9 < until) frame();
}

// Tests the condition before the first frame, so something already true costs no time. The
// condition is also tested before the limit, so success on the last frame still counts. Conditions
// may act as well as ask: the rides set their keys inside them, once per frame. A negative limit
// stands for stepLimit.
bool Playthrough::waitFor(const std::string& step, const std::function<bool()>& done,
                          double seconds) {
    const double limit = seconds < 0 ? stepLimit : seconds;
    const double start = world_.time().realtimeSinceStartup;
    while (!done()) {
        if (world_.time().realtimeSinceStartup - start >= limit)
            return fail(step, fmt::format("not within {:g} s", limit));
        frame();
    }
    ++steps_;
    return true;
}

bool Playthrough::tap(const std::string& path, const std::string& label) {
    look(kLookSeconds);  // a player looks before tapping; the screen goes on meanwhile
    // Looked up after the look, since the frames in between may have made or removed the object.
    SceneObject* o = world_.findPath(path, true);
    if (!o) return fail("tap " + label, "there is no " + path);
    return tapButton(o, label);
}

// Passes no time itself, so callers who want a pause call look first. `o` must not be null. watch
// runs right after the click, which logs what the click changed at once, before the next frame.
bool Playthrough::tapButton(SceneObject* o, const std::string& label) {
    if (!o->activeInHierarchy()) return fail("tap " + label, o->path() + " is not shown");
    auto* button = o->getComponent<Button>();
    if (!button) return fail("tap " + label, o->path() + " is not a button");
    note("tap", label);
    if (!button->click()) return fail("tap " + label, o->path() + " does not take taps");
    ++steps_;
    watch();
    return true;
}

// Returns false so that callers can report and leave in one statement. steps_ counts finished
// steps, so the one that failed is the next number.
bool Playthrough::fail(const std::string& step, const std::string& why) {
    failed_ = step;
    out_ << fmt::format("autoplay: step {} failed: {}: {}\n", steps_ + 1, step, why);
    return false;
}

void Playthrough::note(const std::string& kind, const std::string& what) {
    out_ << fmt::format("[{:8.2f} s] {}: {}\n", world_.time().realtimeSinceStartup, kind, what);
}

// ---------------------------------------------------------------- what a player notices

void Playthrough::watch() {
    watchScene();
    watchMenus();
    watchStore();
}

void Playthrough::watchScene() {
    const std::string& scene = world_.scenes().activeName();
    if (scene != scene_) {
        scene_ = scene;
        // Forgetting what was shown lets a panel that is open from the start of the new scene be
        // noted. The health is forgotten too, so a lower starting value in the next level is not
        // taken for a hit; cash and unlock counts are kept.
        shown_.clear();
        ints_.erase("horse health");
        showroomItem_.clear();
        settling_ = true;
        note("scene", scene);
    }
    std::string message;
    if (MessageSyatem* box = MessageSyatem::instance.get()) message = box->visibleText();
    // An emptied box is remembered but not noted, so the same text shown again later is noted a
    // second time.
    if (message != message_) {
        message_ = message;
        if (!message.empty()) note("message", "\"" + message + "\"");
    }
}

void Playthrough::watchMenus() {
    // A scene activates at the end of a frame and its objects start in the next one: until then
    // the screens show what their content lays out, not what the game has made of it.
    if (settling_) {
        settling_ = false;
        return;
    }
    auto changed = [&](const std::string& key, bool now) {
        auto [it, fresh] = shown_.try_emplace(key, now);
        if (fresh) return now;
        if (it->second == now) return false;
        it->second = now;
        return now;
    };

    if (auto* loader = world_.findObjectOfType<loadlevel1>())
        if (loader->loading && changed("loading panel", loader->loading->isOpen()))
            note("menu", "loading panel");

    for (const Panel& p : kPanels)
        if (scene_ == p.scene && changed(p.path, shownAt(world_, p.path))) note("menu", p.label);

    if (auto* screen = world_.findObjectOfType<CharSelCamController>()) {
        const Ref<Text>& name =
            screen->playerSelecting ? screen->playerNameText : screen->horseNameText;
        std::string item;
        if (name && !name->text.empty())
            item = (screen->playerSelecting ? "cowboy " : "horse ") + name->text;
        const bool owned =
            screen->playerSelecting
                ? screen->selectButtonPlayer && screen->selectButtonPlayer->activeSelf()
                : screen->selectButtonHorse && screen->selectButtonHorse->activeSelf();
        if (!item.empty()) item += owned ? " (owned)" : " (for sale)";
        if (!item.empty() && item != showroomItem_) {
            showroomItem_ = item;
            note("showroom", item);
        }
    }

    if (auto* ctl = world_.findObjectOfType<ModeAndLevelController>()) {
        if (ctl->ModesMenuObj && changed("mode menu", ctl->ModesMenuObj->activeInHierarchy())) {
            const Ref<SceneObject>* buttons[] = {&ctl->SimulationMode, &ctl->ShootingMode,
                                                 &ctl->RacingMode, &ctl->BountyMode};
            std::string open = "Training", locked;
            for (int i = 0; i < 4; ++i) {
                SceneObject* b = buttons[i]->get();
                SceneObject* lock = b ? b->child(1) : nullptr;
                std::string& to = lock && !lock->activeSelf() ? open : locked;
                to += (to.empty() ? "" : ", ") + std::string(kModes[i + 1]);
            }
            open += ", Free roam";
            note("menu", "mode menu (open: " + open +
                             "; locked: " + (locked.empty() ? "none" : locked) + ")");
        }
        const Ref<SceneObject>* lists[] = {&ctl->TrainingLevels, &ctl->SimulationLevels,
                                           &ctl->ShootingLevels, &ctl->RacingLevels,
                                           &ctl->BountyLevels};
        for (int i = 0; i < 5; ++i) {
            SceneObject* levels = lists[i]->get();
            if (!levels ||
                !changed(std::string(kModes[i]) + " levels", levels->activeInHierarchy()))
                continue;
            int open = 0;
            for (auto* b : levels->children()) open += b->child(0) && b->child(0)->activeSelf();
            note("menu",
                 fmt::format("{} levels ({} of {} open)", kModes[i], open, levels->childCount()));
        }
    }

    // The main game makes its menus when they show; the delivery runs keep theirs in the
    // scene as animated panels, shown while open.
    auto menuShown = [&](const char* root) {
        SceneObject* o = world_.find(root);
        if (!o) return false;
        if (auto* panel = o->getComponent<Menu>()) return o->activeInHierarchy() && panel->isOpen();
        return true;
    };
    for (const LevelMenu& m : kLevelMenus)
        if (changed(m.root, menuShown(m.root))) note("menu", m.label);
    if (auto* gc = GameController::instance.get(); gc && scene_ == "GamePlay") {
        if (gc->healthSlider) {
            const int health = static_cast<int>(gc->healthSlider->value());
            auto [it, fresh] = ints_.try_emplace("horse health", health);
            if (!fresh && health < it->second)
                note("level", fmt::format("the horse is hit, health {}", health));
            it->second = health;
        }
    }

    if (changed("loading screen", world_.find("LoadingScreen") != nullptr))
        note("menu", "loading screen");
}

void Playthrough::watchStore() {
    KeyValueStore& store = PlayerPrefsManager::store();
    // Differs from changed in watchMenus: the first sight of a key is silent, because it sets the
    // baseline, and a move in either direction counts.
    auto seen = [&](const std::string& key, int now) {
        auto [it, fresh] = ints_.try_emplace(key, now);
        if (fresh || it->second == now) return false;
        it->second = now;
        return true;
    };
    // Must be read before seen runs, which overwrites the old amount with the new one.
    const int before = ints_.count("cash") ? ints_["cash"] : 0;
    if (const int cash = store.getInt("cash", 0); seen("cash", cash))
        note("cash", fmt::format("{}$ -> {}$", before, cash));
    for (const char* mode : kModes) {
        const std::string key = fmt::format("Unlocked{}Levels", mode);
        // The entry counts the open levels beyond the first, so a stored 2 is reported as levels 1
        // to 3 open.
        if (const int v = store.getInt(key, 0); seen(key, v))
            note("unlock", fmt::format("{} levels 1 to {} open", mode, v + 1));
    }
}

}  // namespace tr::game
