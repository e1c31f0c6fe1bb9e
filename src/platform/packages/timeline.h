#pragma once
// Stand-in for the engine's sequence player (cut-scenes, intros): while its object is shown it
// plays for `duration` seconds of scaled time, then runs `onFinished` once. Hiding the object
// stops the sequence; showing it again plays it from the start.

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"

namespace tr {

class TimelinePlayer : public Component {
  public:
    float duration = 5;     // seconds of scaled time
    EventList onFinished;   // run when the sequence has played to its end
    bool finished = false;  // the latest play reached its end

    void onEnable() override;

  private:
    Routine play();
    RoutineHandle playing_;
};

class TypeRegistry;
// Registers the sequence player with the names content uses; safe to call again.
void registerTimelineTypes(TypeRegistry& reg);

}  // namespace tr
