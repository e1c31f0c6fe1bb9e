/*
 * Reads health from the assigned stats or, failing that, the object's own, and restores it through
 * the damage receiver when there is one, refilling the stats directly only without it.
 */
#include "ai/civilian_melee_ai.h"

#include "platform/kernel/scene_object.h"

namespace tr::game {

Stats* MeleeAiController::resolveStats() const {
    if (Stats* s = stats.get()) return s;
    return object().getComponent<Stats>();
}

float MeleeAiController::currentHealth() const {
    const Stats* s = resolveStats();
    return s ? s->value("Health") : 0;
}

void MeleeAiController::ResetHealth() {
    if (auto* receiver = object().getComponent<DamageReceiver>()) {
        receiver->Revive();
        return;
    }
    if (Stats* s = resolveStats()) s->Refill();
}

}  // namespace tr::game
