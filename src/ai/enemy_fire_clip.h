#pragma once
// EnemyFireClip: the events of a gunman's firing clip. While his animator's bool "Fire" is
// true the clip loops: `firstShot` seconds after it starts, and every `interval` seconds
// after that, `onShot` runs (the gunshot and the shot landing: EnemyAI's audiplay and
// shake); `shakeTime` seconds after each shot `onShotEnd` runs (EnemyAI's stopshake). A shot
// whose shake is still running when "Fire" goes off still gets its end, so the view never
// keeps shaking. Why a component: the engine's animator has no clip events, and the shot's
// rhythm is content, set per gunman.

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"

namespace tr {
class Animator;
}

namespace tr::game {

class EnemyFireClip : public Component {
  public:
    Ref<Animator> animator;   // whose "Fire" plays the clip; unset: the object's own
    float firstShot = 0.8f;   // seconds from the clip's start to its first shot
    float interval = 1.5f;    // seconds between shots while it loops
    float shakeTime = 0.25f;  // seconds from a shot to its end
    EventList onShot;
    EventList onShotEnd;
    int shots = 0;  // reading: shots the clip has made

    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

  private:
    float sinceStart_ = 0;  // seconds the clip has played
    float nextShot_ = 0;    // clip time of the next shot
    float shakeLeft_ = -1;  // seconds until the running shot's end; < 0 without one
    bool playing_ = false;
};

}  // namespace tr::game
