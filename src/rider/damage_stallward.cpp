/*
 * Resolves a hit object to its damage receiver and reports the hit there, for both overloads.
 */
#include "rider/damage_stallward.h"

#include "platform/kernel/scene_object.h"
#include "platform/packages/damage.h"

namespace tr::game {

void DamageStallward::DealDamage(SceneObject* hit) {
    if (!hit) return;
    DamageReceiver* receiver = hit->getComponentInParent<DamageReceiver>();
    if (!receiver) return;
    receiver->ReceiveDamage(transform().forward(), &object(), stat, false, true, true);
}

// A record with no receiver becomes a null hit, which is ignored.
void DamageStallward::DealDamage(const DamageRecord& damage) {
    DealDamage(damage.receiver.get());
}

}  // namespace tr::game
