#pragma once
// GameManager: the delivery-run scenes' level manager. Level scripts end a run by raising its
// static outcome flags; each frame it switches the in-level panels, time and sound to match:
// game over first, then level cleared (which also opens the next level's lock key), then
// paused (whose first frame asks the delivery runs' ad manager for an ad). Paused means a time
// scale of 0.00001, which slows scaled time rather than stopping it.

#include <cstdint>
#include <optional>
#include <string>

#include "menus/menu.h"
#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {
class AudioSource;
class SceneObject;
}  // namespace tr

namespace tr::game {

class gamplaymanager;

class GameManager : public Component {
  public:
    // Outcome flags shared by every delivery-run scene; they outlive scene loads.
    static inline int32_t Killed = 0;
    static inline bool GameOver = false;
    static inline bool continue_game = true;
    static inline bool LevelCleared = false;
    static inline bool GamePaused = false;
    static inline bool PauseOnce = false;
    static inline int32_t Cash = 0;

    // The time scale the delivery runs use for paused.
    static constexpr float PausedTimeScale = 0.00001f;

    // What the HUD showed when the pause began, given back by the resume: a talk keeps the sticks
    // hidden through a pause, the thief chase's opening the whole HUD.
    struct HudShown {
        bool playing = true;  // canvas1 active
        float alpha = 1;      // canvas2's CanvasGroup
        bool blocksRaycasts = true;
        bool interactable = true;
    };
    static inline std::optional<HudShown> HudBeforePause;

    Ref<SceneObject> canvas1;  // the playing HUD
    Ref<SceneObject> canvas2;  // the touch controls; its CanvasGroup is faded
    Ref<SceneObject> Player;
    std::string mylockname;             // computed: the lock key a clear opens
    Ref<SceneObject> joy1, joy2, joy3;  // the control sticks
    float move = 0;
    Ref<Menu> Levelclear_menu, Pause_Menu, GameOver_Menu, gameplaymenu;
    Ref<gamplaymanager> Manager;
    bool Obj = true;
    bool LevelClearedOnce = true;
    bool GameOverOnce = true;
    Ref<AudioSource> audio;  // taken from this object before the first frame
    std::string kills_tex, health_tex;
    bool complaete = false;  // copy of LevelCleared

    // Every static back to its value at process start (tests).
    static void resetStatics();

    void gamepause();
    void one_joystick();
    void two_joystick();
    void Load();  // the large activity spinner
    void LevelClaered();
    void ShowBanner() {}  // the delivery runs show no banner of their own
    void startgame() {}   // bound by older scenes; starting needs nothing

    void onStart() override;
    void onUpdate() override;

  private:
    void rememberHud();
    void hideHud();
    void onGameOver();
    void onLevelCleared();
    void onPaused();
};

}  // namespace tr::game
