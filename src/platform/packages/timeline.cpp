/*
 * Enabling replaces the running routine, so an earlier wait cannot also fire onFinished; finished
 * turns true before listeners run.
 */
#include "platform/packages/timeline.h"

namespace tr {

void TimelinePlayer::onEnable() {
    finished = false;
    if (playing_) stopRoutine(playing_);
    playing_ = startRoutine(play());
}

Routine TimelinePlayer::play() {
    co_await WaitSeconds{duration};
    finished = true;
    onFinished.invoke();
}

}  // namespace tr
