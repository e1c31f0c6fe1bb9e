/*
 * Drives coroutines from their first step to their destruction. Starting one records it and
 * resumes it at once; each later run tests the wait stored in its promise and resumes it when that
 * is over. Stopping only marks the entry and lowers the owner's count, and the sweep ending a run
 * destroys the marked coroutines.
 */
#include "platform/kernel/routine_scheduler.h"

#include <algorithm>

#include "platform/kernel/component.h"
#include "platform/kernel/log.h"

namespace tr {

void RoutineScheduler::markStopped(Entry& e) {
    // Makes repeated stops harmless: the owner's count drops once, and a stopped entry's owner
    // isn't read.
    if (e.stopped) return;
    e.stopped = true;
    --e.owner->runningRoutines_;
}

RoutineHandle RoutineScheduler::start(Component& c, Routine::Handle h) {
    const uint64_t id = nextId_++;
    routines_.push_back({h, &c, id, false});
    ++c.runningRoutines_;
    h.resume();
    if (h.done()) {
        // The routine may have started others: find it again by id.
        for (size_t i = routines_.size(); i-- > 0;)
            if (routines_[i].id == id) {
                markStopped(routines_[i]);
                break;
            }
    }
    return {id};
}

void RoutineScheduler::stop(Component& c, RoutineHandle handle) {
    if (c.runningRoutines_ == 0) return;
    // Ids start at 1, so a "none" handle matches nothing.
    for (auto& r : routines_)
        if (r.id == handle.id && r.owner == &c) markStopped(r);
}

void RoutineScheduler::stopAll(Component& c) {
    if (c.runningRoutines_ == 0) return;
    for (auto& r : routines_)
        if (r.owner == &c) markStopped(r);
}

void RoutineScheduler::run(uint64_t frame, double scaledNow, double realNow) {
    // Fixing the count keeps routines started during this pass out of it; indexing survives the
    // reallocation they may cause.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (routines_[i].stopped) continue;
        Routine::Handle h = routines_[i].handle;
        // This reference stays valid when the vector grows, because the promise lives in the
        // coroutine's own frame.
        RoutineWait& w = h.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
                ready = true;
                break;
            case WaitKind::NextFrame:
                ready = frame > w.frame;
                break;
            case WaitKind::ScaledSeconds:
                ready = w.until <= scaledNow;
                break;
            case WaitKind::RealSeconds:
                ready = w.until <= realNow;
                break;
            case WaitKind::Condition:
                ready = w.condition && w.condition();
                break;
        }
        // The condition just called may itself have stopped this routine, so the mark is tested
        // again.
        if (!ready || routines_[i].stopped) continue;
        w.kind = WaitKind::None;
        h.resume();
        if (h.done()) markStopped(routines_[i]);
    }
    std::erase_if(routines_, [](Entry& r) {
        if (!r.stopped) return false;
        r.handle.destroy();
        return true;
    });
}

void Routine::promise_type::unhandled_exception() {
    tr::log().error("a routine ended with an exception");
}

void RoutineScheduler::clear() {
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
}

}  // namespace tr
