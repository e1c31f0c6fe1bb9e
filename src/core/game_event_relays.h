#pragma once
// Two small relays that let content raise a game event: a raiser an event list calls, and a
// trigger volume that raises its event when something with the right tag enters. Objects of
// a level template cannot name objects of the scene around them; through an event asset they
// reach the scene's listeners without that (the rider telling the training tutorial he has
// mounted, say).

#include <string>

#include "core/game_event.h"
#include "platform/kernel/component.h"

namespace tr::game {

class GameEventRaiser : public Component {
  public:
    GameEvent* Event = nullptr;

    // Raises the event (one log line when none is set).
    void Raise();
};

// On a trigger collider: raises `Event` when an object tagged `tag` (any object when empty)
// or one of its children enters.
class GameEventTrigger : public Component {
  public:
    GameEvent* Event = nullptr;
    std::string tag;
    bool once = true;     // raise on the first entry only
    bool raised = false;  // raised at least once

    void onTriggerEnter(Collider& other) override;
};

}  // namespace tr::game
