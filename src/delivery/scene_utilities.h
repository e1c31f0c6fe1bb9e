#pragma once
// Small components of the delivery-run scenes: a notice that hides itself, tap to go on, the
// view shake, footsteps, an arrow that points, a camera that swings between two places and a
// spool on a hinge. Times are seconds of scaled game time.

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {
class HingeJoint;
class SceneObject;
}  // namespace tr

namespace tr::game {

// Hides its own object 4 s after it starts.
class setactivafals : public Component {
  public:
    static constexpr float Delay = 4;  // seconds
    void onStart() override;
    void turnoff();
};

// Any key or touch loads the scene after this one in the build order.
class taptocontinue : public Component {
  public:
    void onUpdate() override;
};

// Shakes `camTransform` about its resting place for `shake` seconds, fading by
// `decreaseFactor`, then puts it back exactly.
class CameraShake : public Component {
  public:
    Ref<SceneObject> camTransform;  // this object when none is set
    float shake = 0;                // seconds of shaking left
    float shakeAmount = 0.7f;       // metres, the furthest a shake moves it
    float decreaseFactor = 1;       // shake seconds spent per second
    glm::vec3 originalPos{0, 0, 0};

    void onCreate() override;
    void onEnable() override;
    void onUpdate() override;
};

// Footsteps played from the walk and run animations' events.
class AudioManager : public Component {
  public:
    std::vector<std::string> myfootsteps;  // clip names
    int len = 0;                           // the number of clips, taken before the first frame

    void onStart() override;
    // Plays clip `count` once on this object's audio source; out of range plays nothing.
    void audiplay(int count);

  private:
    bool warned_ = false;
};

// Turns its object to face `Target` every frame.
class Indicator2d : public Component {
  public:
    Ref<SceneObject> Target;
    void onUpdate() override;
};

// Moves the camera towards Pos1, level (SetDown), or towards Pos2, looking 60 degrees down.
class MoveCam : public Component {
  public:
    bool SetDown = false;
    glm::vec3 Pos1{0, 0, 0}, Pos2{0, 0, 0};  // local positions, metres
    float speed = 1;                         // metres per second
    // Kept for the scenes that set them; nothing reads them.
    float t = 0, minAngle = 0, maxAngle = 60;
    Ref<SceneObject> cam1, cam2;

    void onUpdate() override;
    void changCamPos();
};

// Turns the spool's hinge motor: the down arrow unwinds, the up arrow winds, neither holds.
class SpoolController : public Component {
  public:
    Ref<HingeJoint> joint;  // taken from this object before the first frame
    float speed = 80;       // degrees per second

    void onStart() override;
    void onUpdate() override;
};

}  // namespace tr::game
