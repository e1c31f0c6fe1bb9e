#pragma once
// DeathZone: a hazard the horse must not touch. Each new contact of the horse is one hit on
// it, at most one every 2 s of game time; a contact that simply goes on hits once.

#include "platform/kernel/component.h"

namespace tr::game {

class DeathZone : public Component {
  public:
    bool called = false;  // a hit was taken less than 2 s ago

    void deathZoneCalled();
    void reserCalled();
    // `other` has touched the zone.
    void touched(SceneObject& other);
    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace tr::game
