#pragma once
// The world's routines (docs/engine.md, "Routines"): started by components, resumed in the
// routine phase of each frame, in start order, once their wait is over.
//
// A routine is stopped by marking it; marked routines are freed at the end of the next routine
// phase, so stopping is safe from inside a routine. Each component counts its running
// routines, so stopping all of a component's costs nothing when it has none (the common case
// when a scene of thousands goes at once).

#include <cstdint>
#include <vector>

#include "platform/kernel/routine.h"

namespace tr {

class Component;

class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    ~RoutineScheduler() { clear(); }
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Takes `h` (its promise already knows the world) for `c` and runs it to its first wait.
    RoutineHandle start(Component& c, Routine::Handle h);
    void stop(Component& c, RoutineHandle h);
    void stopAll(Component& c);
    // Resumes, in start order, every routine whose wait is over. Routines started meanwhile
    // have already run to their first wait and are checked from the next frame.
    void run(uint64_t frame, double scaledNow, double realNow);
    // Frees every routine without resuming it (the world's teardown).
    void clear();

  private:
    struct Entry {
        Routine::Handle handle;
        Component* owner;  // not read once the entry is stopped: the owner may be gone
        uint64_t id;
        bool stopped;
    };
    void markStopped(Entry& e);

    std::vector<Entry> routines_;
    uint64_t nextId_ = 1;
};

}  // namespace tr
