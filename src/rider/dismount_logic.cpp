/*
 * Runs both dismount lists from one coroutine, whose stored handle lets a new tap stop the earlier
 * run.
 */
#include "rider/dismount_logic.h"

namespace tr::game {

void DismountLogic::dismount() {
    if (running_) stopRoutine(running_);
    running_ = startRoutine(dismountRoutine());
}

Routine DismountLogic::dismountRoutine() {
    thingsToCallBeforeDismount.invoke();
    co_await WaitSeconds{0.1f};
    dismountEvent.invoke();
}

}  // namespace tr::game
