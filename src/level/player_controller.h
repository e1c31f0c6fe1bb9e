#pragma once
// PlayerController: sits on the rider and connects the rider template's bindings (mounting,
// death, the sword's side) and the mid-level sequences to the game. While the rider is mounted
// his capsule is a trigger, so that it does not collide with the horse he sits on.

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"

namespace tr {
class CapsuleCollider;
}

namespace tr::game {

class PlayerController : public Component {
  public:
    // The rider of this run; set once before the rider's first frame.
    static inline Ref<PlayerController> instance;
    static void resetInstance() { instance.reset(); }

    Ref<SceneObject> PlayerUI;  // the rider's on-screen controls
    EventList eventsToCallAfterDie;
    Ref<CapsuleCollider> capsuleCollider;
    bool isRiding = false;

    // Mounting and dismounting flip isRiding; the argument is not read.
    void isRidingHorse(bool v);
    // The rider has died: he leaves the horse, his death events run, and the level fails
    // after `time` seconds.
    void gameOver(float time);
    void callGameOver();
    void disablePlayerUi();
    void enablePlayerUi();
    // A clear that pays nothing.
    void levelClear();
    void swordRightSide(bool isRightSide);
    // The rider template cannot name the scene's game controller: its horse events reach it
    // through these. Mounting stops the horse's AI driver only when it was called to him.
    void callHorse();
    void mountedAfterCallingHorse();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tr::game
