/*
 * Turns the run's static outcome flags into what the player sees and what is stored. onStart
 * clears the flags a previous scene may have left raised, then onUpdate picks one handler a frame
 * in a fixed order. A handler runs again on every frame its flag stays up, so work meant to happen
 * once sits behind a Once flag. The pause path records the HUD before hiding it, and
 * gamplaymanager::Resume consumes that record.
 */
#include "delivery/game_manager.h"

#include <string>

#include "core/player_prefs_manager.h"
#include "delivery/gamplaymanager.h"
#include "delivery/timer_text.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/application.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"
#include "services/ads_manager.h"

namespace tr::game {

namespace {
KeyValueStore& prefs() {
    return PlayerPrefsManager::store();
}
void setActive(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

// PauseOnce ends up false here, and onStart arms it; until then a pause stores no "Pause" key and
// asks for no ad.
void GameManager::resetStatics() {
    Killed = 0;
    GameOver = false;
    continue_game = true;
    LevelCleared = false;
    GamePaused = false;
    PauseOnce = false;
    Cash = 0;
    HudBeforePause.reset();
}

// The statics outlive the scene, so a GameOver or LevelCleared still raised from the last run
// would end this one on its first frame. The time scale is put back for the same reason: a cleared
// or paused run leaves it near zero.
void GameManager::onStart() {
    invokeRepeating("ShowBanner", 4, 30);
    KeyValueStore& kv = prefs();
    kv.setInt("controls", 0);
    if (kv.getInt("showloadad") != 1) kv.setInt("showloadad", 1);
    world().time().setTimeScale(1);
    audio = getComponent<AudioSource>();
    Killed = 0;
    GameOver = false;
    LevelCleared = false;
    GamePaused = false;
    Obj = true;
    for (const char* key : {"Pause", "LevelClear", "GameOver", "RewardVideo", "Load"})
        kv.setInt(key, 0);
    LevelClearedOnce = true;
    GameOverOnce = true;
    PauseOnce = true;
    // A record left over from another scene would make rememberHud return early and Resume apply
    // that scene's HUD to this one.
    HudBeforePause.reset();
}

void GameManager::onUpdate() {
    complaete = LevelCleared;
    // Read before the flags, so a pause asked for by the key is handled by onPaused in this same
    // frame.
    if (world().input().keyDown("Escape")) gamepause();
    if (GameOver)
        onGameOver();
    else if (LevelCleared)
        onLevelCleared();
    else if (GamePaused)
        onPaused();
}

void GameManager::rememberHud() {
    // Once a pause: a second Escape behind the pause panel would see the HUD the pause hid.
    if (HudBeforePause) return;
    // Starts as a fully shown HUD, so a missing canvas or CanvasGroup keeps those defaults.
    HudShown shown;
    if (canvas1) shown.playing = canvas1->activeSelf();
    if (SceneObject* c = canvas2.get())
        if (auto* group = c->getComponent<CanvasGroup>()) {
            shown.alpha = group->alpha;
            shown.blocksRaycasts = group->blocksRaycasts;
            shown.interactable = group->interactable;
        }
    HudBeforePause = shown;
}

void GameManager::hideHud() {
    setActive(canvas1.get(), false);
    // canvas2 stays active and is only faded, unlike canvas1.
    showTouchControls(canvas2.get(), false);
}

void GameManager::onGameOver() {
    Timer_text::startnow = false;
    world().audio().volume = 0;
    hideHud();
    // The lines above repeat each frame while the flag is up; the panels, the log line and the
    // stored key follow once.
    if (!GameOverOnce) return;
    openPanel(GameOver_Menu.get(), true);
    openPanel(gameplaymenu.get(), false);
    world().log().info("gameisover");
    GameOverOnce = false;
    prefs().setInt("GameOver", 1);
}

void GameManager::onLevelCleared() {
    Timer_text::startnow = false;
    world().audio().volume = 0;
    hideHud();
    KeyValueStore& kv = prefs();
    // The lock key of the level after this one in this season: season 1, level 2 -> level13lock.
    mylockname = "level" + std::to_string(kv.getInt("season")) +
                 std::to_string(kv.getInt("level") + 1) + "lock";
    kv.setInt(mylockname, 1);
    if (LevelClearedOnce) {
        // The scene at build index 4 counts as level 3. The stored number only grows, so clearing
        // index 2 afterwards (level 1) leaves it at 3.
        const int reached = world().scenes().activeIndex() - 1;
        if (kv.getInt("levelscleared") < reached) kv.setInt("levelscleared", reached);
        LevelClearedOnce = false;
        world().log().info("LevelCleared");
        kv.setInt("LevelClear", 1);
    }
    Application& app = Application::of(world());
    app.cursorVisible = true;
    app.cursorLocked = false;
    openPanel(Levelclear_menu.get(), true);
    openPanel(gameplaymenu.get(), false);
    // Set again on every frame, so a button that restarts time must lower LevelCleared too.
    world().time().setTimeScale(PausedTimeScale);
}

void GameManager::onPaused() {
    // Must come before hideHud, or the record would hold the hidden HUD and Resume would bring
    // back nothing.
    rememberHud();  // a pause raised by the flag alone
    hideHud();
    Application& app = Application::of(world());
    app.cursorVisible = true;
    app.cursorLocked = false;
    openPanel(Pause_Menu.get(), true);
    openPanel(gameplaymenu.get(), false);
    world().time().setTimeScale(PausedTimeScale);
    world().audio().volume = 0;
    if (!PauseOnce) return;
    world().log().info("Pause");
    PauseOnce = false;
    prefs().setInt("Pause", 1);
    // One ad a pause: Resume arms PauseOnce again.
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowADS();
    else
        world().log().info("GameManager: no ad manager in this scene; the pause shows no ad");
}

void GameManager::gamepause() {
    // Taken while the HUD is still as the player saw it; once GamePaused is up, onPaused may
    // already have hidden it.
    if (!GamePaused) rememberHud();
    world().time().setTimeScale(PausedTimeScale);
    GamePaused = true;
}

// Stores 1 for the single stick joy1; two_joystick stores 0, the value onStart also writes, for
// the pair joy2 and joy3.
void GameManager::one_joystick() {
    prefs().setInt("controls", 1);
    setActive(joy1.get(), true);
    setActive(joy2.get(), false);
    setActive(joy3.get(), false);
}

void GameManager::two_joystick() {
    prefs().setInt("controls", 0);
    setActive(joy1.get(), false);
    setActive(joy2.get(), true);
    setActive(joy3.get(), true);
}

void GameManager::Load() {
    Application::of(world()).activitySpinner = true;
}

// Only raises the flag; onUpdate does the rest, and GameOver wins if both are up.
void GameManager::LevelClaered() {
    LevelCleared = true;
}

}  // namespace tr::game
