#pragma once
// FireHandler: feeds the rider's animator, on its own object, the two parameters of shooting:
// the bool "weapon" (the gun is out; written every frame from `weaponb`) and the bool "Fire".
// Scene controls call Weapon, SetFire and ResetFire.

#include "platform/kernel/component.h"

namespace tr::game {

class FireHandler : public Component {
  public:
    bool weaponb = false;  // written to "weapon" each frame

    void Weapon() { weaponb = !weaponb; }
    void SetFire();
    void ResetFire();

    void onStart() override;
    void onUpdate() override;
};

}  // namespace tr::game
