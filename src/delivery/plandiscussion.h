#pragma once
// Plandiscussion: a talk trigger of the delivery levels. When the player's rider or horse rides
// into it, the playable scene gives way to a cut-scene in which the character there speaks:
// which dialogue, which clip and which countdown depend on the trigger's object name and the
// level it belongs to. When the dialogue has handed the story on, control comes back (and the
// next trigger of the chain switches on) or, at the end of a delivery, the level is cleared.

#include <string>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {
class Animator;
class SceneObject;
}  // namespace tr

namespace tr::game {

class Typing;

class Plandiscussion : public Component {
  public:
    // The dialogue just typed ended a delivery.
    static inline bool delivered = false;
    // The dialogue just typed reached its end marker.
    static inline bool complete = false;

    // The names of the player's rig that start a talk.
    static constexpr const char* kRiderName = "Rider Controller Humanoid";
    static constexpr const char* kHorseName = "Horse 1 LOD1";

    bool stage6 = false;
    Ref<SceneObject> maingame;       // the playable scene
    Ref<SceneObject> anim;           // the cut-scene rig: camera and dialogue box
    Ref<SceneObject> next;           // the next talk trigger, or none
    Ref<SceneObject> touchcontrols;  // the on-screen controls (a canvas group)
    bool once = true;
    Ref<Animator> boss;  // the talking character
    Ref<Typing> type;
    Ref<SceneObject> animPoe;  // where the cut-scene rig stands
    std::string BossClip1;
    std::string BossBrotherClip1;
    Ref<SceneObject> audioSource;  // plays the clips
    bool isLevel4 = false;
    bool isLevel5 = false;
    bool isLevel6 = false;
    bool isLevel7 = false;

    // Starts the cut-scene as if `otherName` had ridden in; other names start nothing.
    void touchedBy(const std::string& otherName);

    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;

    static void resetStatics() {
        delivered = false;
        complete = false;
    }

  private:
    void setControlsShown(bool shown);
    void chooseDialogue();
    void playClip(const std::string& clip);
    void switchOffCollider();
};

}  // namespace tr::game
