#pragma once
// DamageStallward: passes a hit the rider dealt on to the damage receiver of what was hit (the
// object itself or its nearest parent that has one), as `stat` says, from this object's side:
// the hit travels along this object's forward, with a hit reaction and the receiver's own
// damage multiplier, never critical. A hit on something without a receiver is ignored.

#include "platform/kernel/component.h"
#include "platform/packages/damage_receiver.h"

namespace tr {
struct DamageRecord;
}

namespace tr::game {

class DamageStallward : public Component {
  public:
    StatModifier stat;  // empty until the scene sets its stat and amount

    // Bound to the rider's damage event, which passes the object hit.
    void DealDamage(SceneObject* hit);
    // The same from a whole damage record: only the object hit is read.
    void DealDamage(const DamageRecord& damage);
};

}  // namespace tr::game
