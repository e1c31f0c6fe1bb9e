#pragma once
// Delivery checkpoints. A CheckPoint is a trigger volume that the horse rides into once: the
// first entry shows "Good! Deliver the remaining packages" and runs its event list. The
// CheckPointController keeps the level's list of checkpoints still to visit; when the last one
// is removed it runs its own event list, once.

#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"

namespace tr::game {

class CheckPoint : public Component {
  public:
    EventList waypointEvent;
    bool called = false;

    // `other` has entered the volume.
    void entered(SceneObject& other);
    void onTriggerEnter(Collider& other) override;
};

class CheckPointController : public Component {
  public:
    std::vector<Ref<SceneObject>> CheckPointList;
    EventList eventToInvokeWhenListIsEmpty;
    bool called = false;

    // Removes the checkpoint from the list (its first occurrence) and, when the list is
    // empty, runs the empty-list event once.
    void deleteCheckPOintAndCheckLevelClear(SceneObject* checkpointToDelete);
};

}  // namespace tr::game
