// The autoplay on the delivery runs: from the main menu's "Delivery runs" to their own menu,
// each mission paged to and played by the keys, and back.

#include <fmt/format.h>

#include <glm/glm.hpp>

#include "core/player_prefs_manager.h"
#include "delivery/plandiscussion.h"
#include "menus/autoplay/all_levels.h"
#include "menus/autoplay/key_rider.h"
#include "menus/autoplay/level_bots.h"
#include "menus/autoplay/playthrough.h"
#include "menus/menu.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/physics/collider.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace tr::game {

namespace {

// Plays delivery runs from the menus through to the cleared screen and checks that the store ends
// with its unlocks open. Control goes down a chain of bool steps: a step that fails has already
// reported itself, so callers only pass the false on. Each mission starts from the delivery menu
// and ends on its level's cleared menu, which is where the way back to the main menu begins. The
// riding is a condition polled by waitFor: each poll sets the keys for the next frame and returns
// false until an end panel opens.
constexpr const char* kCleared = "/Hud/DeliveryLevelHud/LevelClearedMenu";
constexpr const char* kLost = "/Hud/DeliveryLevelHud/GameOverMenu";
constexpr const char* kHorse = "/MainGame/Horse 1 LOD1";

bool panelOpen(World& w, const std::string& path) {
    SceneObject* o = w.findPath(path, true);
    Menu* m = o ? o->getComponent<Menu>() : nullptr;
    return m && o->activeInHierarchy() && m->isOpen();
}

}  // namespace

// Tells whether a tap would land now, without tapping. A missing object, or one with no Button,
// counts as not ready rather than as a failure, so it can be polled while a scene is still coming
// up.
bool Playthrough::takesTaps(const std::string& path) const {
    SceneObject* o = world_.findPath(path, true);
    auto* button = o ? o->getComponent<Button>() : nullptr;
    if (!button || !button->interactable || !button->isActiveAndEnabled()) return false;
    // Starts at the button itself and climbs to the root: one CanvasGroup that is not
    // interactable, at whatever height, is enough to refuse the tap.
    for (SceneObject* p = o; p; p = p->parent())
        if (auto* g = p->getComponent<CanvasGroup>(); g && !g->interactable) return false;
    return true;
}

// For buttons on panels that may still be opening. A plain tap() fails at once when the button is
// not ready; this polls takesTaps up to the step limit first, then tap() adds its usual look
// before the click.
bool Playthrough::tapWhenReady(const std::string& path, const std::string& label) {
    if (!waitFor(label + " can be tapped", [&] { return takesTaps(path); })) return false;
    return tap(path, label);
}

bool Playthrough::runDelivery(int mission) {
    if (!fromSplash()) return false;
    if (!toDeliveryMenu()) return false;
    if (!playDelivery(mission)) return false;
    if (!deliveryToMainMenu()) return false;
    return passed();
}

bool Playthrough::toDeliveryMenu() {
    if (!tap("/Canvas/DeliveryRunsButton", "Delivery runs")) return false;
    return deliveryMenuShows();
}

// Goes by the active scene's name alone, which says nothing about the buttons being ready; that is
// why playDelivery makes its first tap through tapWhenReady.
bool Playthrough::deliveryMenuShows() {
    return waitFor("the delivery runs' menu shows",
                   [&] { return world_.scenes().activeName() == "MenuRefueling"; });
}

// Needs the delivery menu's scene to be active. On true the level's cleared menu is open and the
// level's scene is still loaded, so the caller must leave by one of that menu's buttons.
bool Playthrough::playDelivery(int mission) {
    const std::string what = fmt::format("delivery run {}", mission);
    if (!tapWhenReady("/Canvas/MainPanel/Missions", "Missions")) return false;
    if (!waitFor("the missions show", [&] { return panelOpen(world_, "/Canvas/MissionsPanel"); }))
        return false;
    // Counts on the panel opening at mission 1: mission 3 takes two taps on Next, mission 1 none.
    // The wait below confirms that the right page came up before Play is tapped.
    for (int page = 1; page < mission; ++page)
        if (!tapWhenReady("/Canvas/MissionsPanel/Next", ">")) return false;
    if (!waitFor("mission " + std::to_string(mission) + " is on show", [&] {
            return panelOpen(world_, fmt::format("/Canvas/MissionsPanel/Mission{}", mission));
        }))
        return false;
    if (!tapWhenReady("/Canvas/MissionsPanel/Play", "Play")) return false;
    const std::string scene = fmt::format("Level{}", mission);
    if (!waitFor(what + " loads", [&] { return world_.scenes().activeName() == scene; }))
        return false;
    note("level", what + " starts");
    SceneObject* horseObject = world_.findPath(kHorse, true);
    auto* horse = horseObject ? horseObject->getComponent<HorseController>() : nullptr;
    if (!horse) return fail("ride " + what, std::string("there is no ") + kHorse);
    KeyRider keys(world_.input());
    keys.steerWithArrows();
    std::string targetName;
    // Who the rider is sent to: the robber while he runs, else the talk that is live (its
    // trigger shown and on), the nearest first. While a talk plays the horse is off the screen.
    auto choose = [&]() -> SceneObject* {
        if (SceneObject* thief = world_.findPath("/Thief", true);
            thief && thief->activeInHierarchy())
            return thief;
        const glm::vec3 here = horse->object().transform().position();
        SceneObject* best = nullptr;
        // Larger than real distances, so the first live talk found is taken; the strict comparison
        // below keeps the earlier of two equally near ones.
        float bestDistance = 1e9f;
        for (auto* talk : world_.findObjectsOfType<Plandiscussion>()) {
            SceneObject& o = talk->object();
            auto* box = o.getComponent<BoxCollider>();
            if (!o.activeInHierarchy() || !box || !box->enabled()) continue;
            if (const float d = glm::length(o.transform().position() - here); d < bestDistance)
                best = &o, bestDistance = d;
        }
        return best;
    };
    const bool ok = waitFor(
        "clear " + what,
        [&] {
            // Both endings stop the wait, so a lost run is reported at once instead of running
            // into the time limit. Which one it was is sorted out after the loop.
            if (panelOpen(world_, kCleared) || panelOpen(world_, kLost)) return true;
            SceneObject* to =
                horse->object().activeInHierarchy() && horse->playerInput ? choose() : nullptr;
            // Nobody to ride to, or no horse to ride: the keys are let go so that none stays down
            // from the last frame, and the wait goes on.
            if (!to) {
                keys.letGo();
                return false;
            }
            // The target is chosen afresh each frame; comparing names keeps the log to one line
            // per change of target.
            if (to->name() != targetName) {
                targetName = to->name();
                note("ride", "to " + (to->name() == "Thief" ? "the robber" : targetName));
            }
            // The robber runs: he is ridden down at a gallop, never slowed for.
            if (to->name() == "Thief")
                keys.gallopTowards(*horse, to->transform().position());
            else
                keys.steer(*horse, to->transform().position(), 1);
            return false;
        },
        2 * levelStepLimit);
    // Comes before the result is looked at, so that a ride that ran out of time lets go of the
    // keys too.
    keys.letGo();
    if (!ok) return false;
    if (panelOpen(world_, kLost)) return fail("clear " + what, "the run was lost");
    note("level", what + " cleared");
    return true;
}

bool Playthrough::deliveryToMainMenu() {
    if (!tapWhenReady(std::string(kCleared) + "/MainMenu", "Main Menu")) return false;
    if (!waitFor("the main menu shows", [&] { return world_.scenes().activeName() == "MainMenu"; }))
        return false;
    return waitFor("the message box and the music are there", [&] {
        return world_.findWithTag("MessageSystem") && world_.findWithTag("BGMusic");
    });
}

// Reads the store directly instead of the screen. Each entry is printed before the verdict, so a
// failed run shows every entry that is short, not just the first.
bool Playthrough::unlocksOpen() {
    KeyValueStore& store = PlayerPrefsManager::store();
    struct Unlock {
        std::string key;
        int open;      // the value that has it open
        bool atLeast;  // open at that value or above (else exactly it)
    };
    std::vector<Unlock> unlocks;
    // The modes' level lists, opened to their last level.
    for (const ModeLevels& m : modeLevels()) unlocks.push_back({m.unlockedKey, m.levels - 1, true});
    // The showroom's roster, every cowboy and horse owned (0).
    for (int i = 0; i < 4; ++i) unlocks.push_back({fmt::format("Character{}", i), 0, false});
    for (int i = 0; i < 5; ++i) unlocks.push_back({fmt::format("Horse{}", i), 0, false});
    // The delivery runs, cleared to the last mission.
    unlocks.push_back({"levelscleared", deliveryRuns().levels, true});
    bool all = true;
    for (const Unlock& u : unlocks) {
        // The default of -1 makes a missing entry count as not open. With 0 a cowboy or horse with
        // no entry would pass as owned, since 0 is the owned value.
        const int v = store.getInt(u.key, -1);
        const bool open = u.atLeast ? v >= u.open : v == u.open;
        all = all && open;
        out_ << fmt::format("autoplay: unlock {} = {} ({})\n", u.key, v,
                            open ? "open" : fmt::format("not open: wants {}", u.open));
    }
    if (!all) return fail("end with every unlock open", "an unlock is not open");
    return true;
}

}  // namespace tr::game
