#pragma once
// MeleeAiController: what the civilians and criminals keep for their fighting brain: the area
// their patrol waypoints are drawn from, and their health (the Stats on the same object). A
// civilian made afresh is handed the level's waypoint area; the criminal's health watch reads
// the health.

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/packages/damage_receiver.h"

namespace tr::game {

class MeleeAiController : public Component {
  public:
    Ref<SceneObject> waypointArea;
    Ref<Stats> stats;  // null: the Stats on this object

    // The "Health" stat; 0 when there are no stats.
    float currentHealth() const;
    // Health (and every other stat) back to full, a dead receiver alive again.
    void ResetHealth();

  private:
    Stats* resolveStats() const;
};

}  // namespace tr::game
