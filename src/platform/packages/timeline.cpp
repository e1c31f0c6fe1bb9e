/*
 * Enabling starts a coroutine that waits out the duration and then reports the end; the kept
 * handle lets a new enable stop the old wait.
 */
#include "platform/packages/timeline.h"

#include "platform/kernel/type_registry.h"

namespace tr {

void TimelinePlayer::onEnable() {
    finished = false;
    if (playing_) stopRoutine(playing_);
    playing_ = startRoutine(play());
}

Routine TimelinePlayer::play() {
    co_await WaitSeconds{duration};
    // Set before the handlers run, so one that reads the flag already sees true.
    finished = true;
    onFinished.invoke();
}

void registerTimelineTypes(TypeRegistry& reg) {
    reg.type<TimelinePlayer>("TimelinePlayer")
        .base<Component>()
        .field("duration", &TimelinePlayer::duration)
        .field("onFinished", &TimelinePlayer::onFinished)
        .field("finished", &TimelinePlayer::finished);
}

}  // namespace tr
