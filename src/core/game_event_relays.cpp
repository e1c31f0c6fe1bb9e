/*
 * Turns calls from content and entries into a trigger volume into raises of a shared event.
 */
#include "core/game_event_relays.h"

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/physics/collider.h"

namespace tr::game {

void GameEventRaiser::Raise() {
    if (!Event) {
        world().log().errorf("GameEventRaiser on {}: no event to raise", object().path());
        return;
    }
    Event->Raise();
}

void GameEventTrigger::onTriggerEnter(Collider& other) {
    if (once && raised) return;
    if (!tag.empty()) {
        bool tagged = false;
        for (SceneObject* o = &other.object(); o && !tagged; o = o->parent())
            tagged = o->compareTag(tag);
        if (!tagged) return;
    }
    if (!Event) {
        world().log().errorf("GameEventTrigger on {}: no event to raise", object().path());
        return;
    }
    // Set before the raise, so with once set an entry caused by a reaction is already refused.
    // With no event the method has returned above, leaving it false.
    raised = true;
    Event->Raise();
}

}  // namespace tr::game
