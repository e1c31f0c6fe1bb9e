#include "rider/player_ragdoll_controller.h"

#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/ragdoll.h"
#include "rider/weapon_lag_controller.h"

namespace tr::game {

void PlayerRagdollController::onCreate() {
    instance = this;
}

void PlayerRagdollController::enableRagdollAndDie(SceneObject* t) {
    if (created) return;
    if (!t || !RagdollPrefabOfThisPlayer) {
        world().log().errorf("PlayerRagdollController on '{}': no ragdoll made, {}",
                             object().name(),
                             t ? "it has no RagdollPrefabOfThisPlayer" : "no place was given");
        return;
    }
    // A template that cannot be built has logged why; the next death tries again.
    SceneObject* ragdoll = world().instantiate(
        *RagdollPrefabOfThisPlayer, t->transform().position(), t->transform().rotation());
    created = ragdoll != nullptr;
    // The limbs fall on with the rider's own speed (a rider shot from a galloping horse).
    if (ragdoll)
        if (auto* limbs = ragdoll->getComponentInChildren<Ragdoll>(true); limbs && !limbs->source)
            limbs->source = t;
}

// A rider template also plays in scenes without the riding HUD: with no controller there the
// requests have nothing to show or hide.
void PlayerRagdollController::showSprintButton() {
    if (WeaponLagController* c = WeaponLagController::instance.get()) c->showSprint();
}

void PlayerRagdollController::hideSprintButton() {
    if (WeaponLagController* c = WeaponLagController::instance.get()) c->hideSprint();
}

}  // namespace tr::game
