/*
 * Runs the main menu's panels, sound switch and mission pager. Play opens the loading panel and
 * schedules level1load, which turns the pager's count into a build index and starts a background
 * load, leaving its handle in the static async1. Sound flips two static flags, and onUpdate turns
 * them into label colour, volume and the stored vol that the in-level menu reads later. Missions
 * moves count together with the open panel, so the page on screen is the mission that gets loaded.
 */
#include "delivery/menu_manger.h"

#include "core/player_prefs_manager.h"
#include "delivery/gamplaymanager.h"
#include "platform/audio.h"
#include "platform/content/settings.h"
#include "platform/kernel/world.h"
#include "platform/packages/application.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace tr::game {

void MenuManger::resetStatics() {
    async1.reset();
    txt_bool = true;
    sound_bool = true;
}

void MenuManger::onStart() {
    async1.reset();
    KeyValueStore& kv = PlayerPrefsManager::store();
    if (kv.getInt("levelscleared") <= 0) kv.setInt("levelscleared", 1);
    world().time().setTimeScale(1);
    ShowMenu(CurrentMenu.get());
}

void MenuManger::onUpdate() {
    KeyValueStore& kv = PlayerPrefsManager::store();
    // Sound flips both flags together, so they agree. If other code set just one, neither branch
    // would run and the last volume and vol would stay.
    if (sound_bool && txt_bool) {
        if (sound) sound->color = Color{1, 1, 1, 1};
        kv.setInt("vol", 1);
        world().audio().volume = 1;
    } else if (!sound_bool && !txt_bool) {
        if (sound) sound->color = Color{0, 0, 0, 0.3f};
        kv.setInt("vol", 0);
        world().audio().volume = 0;
    }
}

void MenuManger::ShowMenu(Menu* menu) {
    if (!CurrentMenu) return;
    CurrentMenu->setIsOpen(false);
    CurrentMenu = menu;
    openPanel(menu, true);
}

void MenuManger::Showothermenu(Menu* menu) {
    if (!CurrentMenu) return;
    CurrentMenu = menu;
    openPanel(menu, true);
}

void MenuManger::othermenuopen(Menu* menu) {
    openPanel(menu, true);
}

void MenuManger::OtherMenu(Menu* menu) {
    openPanel(menu, false);
}

void MenuManger::Load_Level1() {
    openPanel(loading.get(), true);
    invoke("level1load", LoadDelay);
}

void MenuManger::level1load() {
    if (!MissionsCount) {
        world().log().errorf("MenuManger on '{}': no mission pager; nothing is loaded",
                             object().path());
        return;
    }
    // Read when the delay ends and not when Play is pressed, so a page turned meanwhile changes
    // the mission loaded. Page 0 gives build index 2 and page 6 gives 8; page 7 would load
    // nothing.
    const int shown = MissionsCount->count;
    if (shown < 0 || shown >= MissionCount) return;
    async1 = world().scenes().loadAsync(FirstMission + shown);
}

void MenuManger::Sound() {
    sound_bool = !sound_bool;
    txt_bool = !txt_bool;
}

void MenuManger::Quit() {
    Application::of(world()).quit();
}

void MenuManger::MoreApps() {
    Application::of(world()).openURL(currentSettings().developerPageLink);
}

namespace {
// A mission panel by index; none when the list is shorter (its count came from content).
Menu* panelAt(const std::vector<Ref<Menu>>& panels, int index) {
    if (index < 0 || index >= static_cast<int>(panels.size())) return nullptr;
    return panels[static_cast<size_t>(index)].get();
}
}  // namespace

void Missions::onStart() {
    count = 0;
    i = static_cast<int>(mymenu.size());
    world().log().infof("size: {}", i);
    // The first mission is the one shown: content cannot start a panel's animator open.
    openPanel(panelAt(mymenu, 0), true);
}

void Missions::next() {
    world().log().infof("count: {}", count);
    // With seven panels count stops at 6; with an empty list i - 1 is -1 and the method returns at
    // once.
    if (count >= i - 1) return;
    world().log().info("next");
    // Closed before count moves, because count is what identifies the open panel.
    openPanel(panelAt(mymenu, count), false);
    ++count;
    openPanel(panelAt(mymenu, count), true);
}

void Missions::previous() {
    world().log().infof("count: {}", count);
    if (count <= 0) return;
    world().log().info("preve");
    openPanel(panelAt(mymenu, count), false);
    --count;
    openPanel(panelAt(mymenu, count), true);
}

}  // namespace tr::game
