/*
 * Latches two one-time events: the horse's first entry into a volume, and the moment a removal
 * call finds the controller's list empty.
 */
#include "level/check_point.h"

#include <algorithm>

#include "level/message_syatem.h"
#include "platform/kernel/scene_object.h"
#include "platform/physics/collider.h"

namespace tr::game {

void CheckPoint::entered(SceneObject& other) {
    if (!other.compareTag("Horse") || called) return;
    showMessage("Good! Deliver the remaining packages", 2.5f);
    waypointEvent.invoke();
    called = true;
}

void CheckPoint::onTriggerEnter(Collider& other) {
    entered(other.object());
}

void CheckPointController::deleteCheckPOintAndCheckLevelClear(SceneObject* checkpointToDelete) {
    auto it =
        std::find_if(CheckPointList.begin(), CheckPointList.end(),
                     [&](const Ref<SceneObject>& r) { return r.get() == checkpointToDelete; });
    if (it != CheckPointList.end()) CheckPointList.erase(it);
    // Tested even when nothing was removed, so a call on a list that was empty from the start also
    // runs the event.
    if (CheckPointList.empty() && !called) {
        eventToInvokeWhenListIsEmpty.invoke();
        called = true;
    }
}

}  // namespace tr::game
