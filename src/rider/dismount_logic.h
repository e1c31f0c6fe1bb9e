#pragma once
// DismountLogic: the dismount button. A tap runs the preparation list, and a tenth of a second
// of game time later the dismount list. A tap while one is pending starts over, so the
// dismount happens once, 0.1 s after the last tap.

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"

namespace tr::game {

class DismountLogic : public Component {
  public:
    EventList thingsToCallBeforeDismount;
    EventList dismountEvent;

    void dismount();

  private:
    Routine dismountRoutine();
    RoutineHandle running_;
};

}  // namespace tr::game
