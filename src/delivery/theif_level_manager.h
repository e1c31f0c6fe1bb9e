#pragma once
// TheifLevelManager: the thief-chase level. A 10 s cut-scene shows the robber while the typist
// tells who he is; then the chase starts with a 360 s countdown and the thief runs for his
// escape point. Riding within 2 m of him plays the capture cut-scene and clears the level 3 s
// later; the countdown running out or the thief reaching his escape point ends the run.

#include <string>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {
class SceneObject;
}

namespace tr::game {

class Typing;

// How a HUD canvas is drawn: over the screen, or by a given camera (the capture cut-scene
// draws its canvas through its own camera). The window draws every canvas over the screen; the
// mode and camera are kept for the scene's logic.
class Canvas : public Component {
  public:
    enum RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
    int renderMode = ScreenSpaceOverlay;
    Ref<SceneObject> worldCamera;
};

class TheifLevelManager : public Component {
  public:
    static constexpr float kIntroSeconds = 10.0f;   // the robber's cut-scene
    static constexpr float kChaseSeconds = 360.0f;  // the countdown of the chase
    static constexpr float kCatchDistance = 2.0f;   // metres from the thief that catch him
    static constexpr float kClearDelay = 3.0f;      // the capture cut-scene, seconds
    static constexpr const char* kIntroText =
        "'Its the same robber the mayor was talking about...'#@ 'Grabbing him might award you a "
        "fortune.' #@";

    Ref<SceneObject> MainGame;
    Ref<SceneObject> TheifCamera;
    Ref<SceneObject> TouchCanvas;  // the on-screen controls (a canvas group)
    Ref<SceneObject> gamemanger;
    Ref<SceneObject> Thief;  // carries the chase components Move and thief, and an animator
    Ref<Typing> texttype;
    float dist = 0;  // metres between the player and the thief, worked out each frame
    Ref<SceneObject> target;
    Ref<SceneObject> Thieftrans;
    Ref<SceneObject> Animation1;  // the capture cut-scene
    Ref<Canvas> mycanvas;
    Ref<SceneObject> cam;
    bool once = true;
    std::string GaltrilianClip1;
    Ref<SceneObject> audioSource;

    void TurnOn();
    void levelclear();
    // The same as levelclear after 3 s, as a routine.
    Routine levelclear2();
    void startLevelclear2();

    void onStart() override;
    void onUpdate() override;

  private:
    void setControlsShown(bool shown);
    void setChaseEnabled(bool on);
};

}  // namespace tr::game
