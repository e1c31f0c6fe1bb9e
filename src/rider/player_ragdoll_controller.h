#pragma once
// PlayerRagdollController: on the rider. At the rider's death it makes the rider's ragdoll,
// once, where the death wiring says; it also passes the rider's sprint-button requests on to
// the scene's WeaponLagController.

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/template.h"

namespace tr::game {

class PlayerRagdollController : public Component {
  public:
    // The rider's controller; set when it is created (nothing in the game reads it).
    static inline Ref<PlayerRagdollController> instance;
    static void resetInstance() { instance.reset(); }

    const Template* RagdollPrefabOfThisPlayer = nullptr;  // this rider's ragdoll
    bool created = false;                                 // the ragdoll exists

    // Makes the ragdoll at `t`'s position and rotation, the first time only. The living rider
    // stays: what else a death does is the death wiring's.
    void enableRagdollAndDie(SceneObject* t);
    void showSprintButton();
    void hideSprintButton();

    void onCreate() override;
};

}  // namespace tr::game
