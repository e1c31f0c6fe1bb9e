/*
 * Carries out the choices made on the in-level panels. Replay, Next and Mainmenu lower
 * GameManager's pause and clear flags, restore the time scale and swap the panel for the loading
 * one around a scene load. Resume instead undoes a pause in place, from the HUD record GameManager
 * kept. The flags have to go down along with the time scale, because GameManager's handlers set
 * the paused scale again on each frame a flag is up.
 */
#include "delivery/gamplaymanager.h"

#include "core/player_prefs_manager.h"
#include "delivery/game_manager.h"
#include "platform/audio.h"
#include "platform/content/settings.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/application.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace tr::game {

// Works through the CanvasGroup alone and leaves the object active; without a group nothing
// changes.
void showTouchControls(SceneObject* controls, bool shown) {
    if (!controls) return;
    if (auto* group = controls->getComponent<CanvasGroup>()) {
        group->alpha = shown ? 1.0f : 0.0f;
        group->blocksRaycasts = shown;
        group->interactable = shown;
    }
}

void openPanel(Menu* panel, bool open) {
    if (panel) panel->setIsOpen(open);
}

void gamplaymanager::onStart() {
    // Level2 keeps the HUD just as its scene sets it up.
    if (world().scenes().activeName() != "Level2") {
        if (canvas1) canvas1->setActive(true);
        if (canvas2)
            if (auto* group = canvas2->getComponent<CanvasGroup>()) {
                group->alpha = 1;
                group->interactable = true;
            }
    }
    // The handle is static, so it can still hold the load that brought this scene in.
    async1.reset();
    openPanel(loadingmenu.get(), false);
    world().time().setTimeScale(1);
    // Passing the current panel closes it and opens it again, so the scene starts with it open.
    ShowMenu(CurrentMenu.get());
}

// Needs a current panel to start from. Passing null closes the current one and leaves none, after
// which this method and Showothermenu do nothing.
void gamplaymanager::ShowMenu(Menu* menu) {
    if (!CurrentMenu) return;
    CurrentMenu->setIsOpen(false);
    CurrentMenu = menu;
    openPanel(menu, true);
}

// Leaves the previous panel open beneath the new one; a later ShowMenu closes just the new one.
void gamplaymanager::Showothermenu(Menu* menu) {
    if (!CurrentMenu) return;
    CurrentMenu = menu;
    openPanel(menu, true);
}

void gamplaymanager::OtherMenu(Menu* othermenu) {
    openPanel(othermenu, false);
}

void gamplaymanager::OtherMenuopen(Menu* othermenu) {
    openPanel(othermenu, true);
}

// The outcome handlers mute the sound; it comes back here only when "vol" is 1, otherwise the
// volume is left as it is.
void gamplaymanager::soundOnWhenAllowed() {
    if (PlayerPrefsManager::store().getInt("vol") == 1) world().audio().volume = 1;
}

void gamplaymanager::Resume(Menu* current_menu) {
    openPanel(gamplaymenu.get(), true);
    // The panel closes only if the scene has an object named "Main Camera".
    if (world().find("Main Camera")) openPanel(current_menu, false);
    GameManager::GamePaused = false;
    // Arms the next pause to store its key and ask for an ad.
    GameManager::PauseOnce = true;
    world().time().setTimeScale(1);
    // The HUD as the pause found it (a talk's hidden sticks stay hidden); shown when the pause
    // came with no record of it.
    const GameManager::HudShown shown =
        GameManager::HudBeforePause.value_or(GameManager::HudShown{});
    // Dropped once read, so the next pause records the HUD afresh instead of keeping this one.
    GameManager::HudBeforePause.reset();
    if (canvas1) canvas1->setActive(shown.playing);
    if (SceneObject* c = canvas2.get())
        if (auto* group = c->getComponent<CanvasGroup>()) {
            group->alpha = shown.alpha;
            group->blocksRaycasts = shown.blocksRaycasts;
            group->interactable = shown.interactable;
        }
    world().audio().volume = 1;
}

void gamplaymanager::Replay(Menu* current_menu) {
    GameManager::GamePaused = false;
    GameManager::LevelCleared = false;
    openPanel(loadingmenu.get(), true);
    openPanel(current_menu, false);
    soundOnWhenAllowed();
    world().time().setTimeScale(1);
    // Found by name, so renaming loadlevel would break the replay; it reloads the active scene
    // after the loading panel has been up for a second.
    invoke("loadlevel", 1);
}

void gamplaymanager::Next(Menu* current_menu) {
    GameManager::GamePaused = false;
    GameManager::LevelCleared = false;
    world().time().setTimeScale(1);
    openPanel(loadingmenu.get(), true);
    openPanel(current_menu, false);
    soundOnWhenAllowed();
    SceneManager& scenes = world().scenes();
    // Goes by build order, not by the "level" key, and does not keep the handle in async1.
    scenes.loadAsync(scenes.activeIndex() + 1);
    KeyValueStore& kv = PlayerPrefsManager::store();
    // Ten levels make a season; the tenth opens the next season from its first level.
    if (kv.getInt("level") >= 10) {
        kv.setInt("level", 1);
        // The second test must stay an else: season 1 has just become 2, and a separate check
        // would push it straight on to 3. From season 3 the level returns to 1 and the season
        // stays.
        if (kv.getInt("season") == 1) {
            kv.setInt("season2lock", 1);
            kv.setInt("season", 2);
        } else if (kv.getInt("season") == 2) {
            kv.setInt("season3lock", 1);
            kv.setInt("season", 3);
        }
    }
    world().time().setTimeScale(1);
}

void gamplaymanager::Mainmenu(Menu* current_menu) {
    GameManager::GamePaused = false;
    GameManager::LevelCleared = false;
    world().time().setTimeScale(1);
    openPanel(loadingmenu.get(), true);
    openPanel(current_menu, false);
    world().scenes().loadAsync(1);
}

void gamplaymanager::Similar(Menu* current_menu) {
    openPanel(current_menu, false);
    soundOnWhenAllowed();
    Application::of(world()).openURL(currentSettings().otherGameLink);
    world().time().setTimeScale(1);
}

void gamplaymanager::MoreApps() {
    Application::of(world()).openURL(currentSettings().developerPageLink);
}

void gamplaymanager::loadlevel() {
    SceneManager& scenes = world().scenes();
    async1 = scenes.loadAsync(scenes.activeIndex());
}

// Level 3 loads build index 4, the same offset by which GameManager works out the level reached.
void gamplaymanager::loadnextlevel() {
    async1 = world().scenes().loadAsync(PlayerPrefsManager::store().getInt("level") + 1);
}

// Loaded by name, so its place in the build order does not matter here.
void gamplaymanager::levelMenu() {
    async1 = world().scenes().loadAsync("MenuRefueling");
}

}  // namespace tr::game
