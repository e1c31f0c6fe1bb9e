#pragma once
// Delayed and repeating calls of components' operations (docs/engine.md, "Delayed and repeating
// calls").
//
// Pending calls sit in one 4-ary min-heap ordered by (due time, scheduling order), so a frame
// with nothing due costs one comparison and each call costs O(log n) to schedule and to fire,
// however many others wait. A heap node is 16 bytes (due time, order, call), so the four
// children of a node share a cache line or two; what the call does lives beside the heap.
//
// A component that has scheduled calls owns a numbered slot with a generation; each call
// remembers both. Cancelling all of a component's calls, or the component leaving the world,
// bumps the generation: its calls still in the heap are then dead and are dropped when they
// reach the top, without the component being read again. Dead calls are swept out whenever
// they outnumber the live ones.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tr {

class Component;
struct OperationInfo;

class InvokeQueue {
  public:
    // Schedules `op` (no argument) on `c`, due at `due` seconds of scaled time; with rate > 0
    // it repeats every `rate` seconds. Scheduled while calls are firing, it waits for the next
    // run.
    void schedule(Component& c, const OperationInfo& op, double due, float rate);
    // Cancels every pending call of `c`.
    void cancelAll(Component& c);
    // Cancels the pending calls of one operation of `c`.
    void cancel(Component& c, std::string_view op);
    // Whether `c` has a pending call of `op`, or of any operation when `op` is empty.
    bool pending(const Component& c, std::string_view op) const;
    // Fires every call due by `now`, in due-time order, then scheduling order. A call of a
    // component marked destroyed is dropped. A repeating call's next call waits for the next
    // run, so it fires at most once per run.
    void run(double now);
    // `c` leaves the world: its pending calls are dropped and it is never read again.
    void orphan(Component& c);
    // Calls waiting to fire, cancelled and dropped ones not counted.
    size_t size() const { return live_; }

  private:
    struct Node {
        double due;
        uint32_t seq;   // scheduling order; renumbered long before it could wrap
        uint32_t call;  // in calls_
    };
    struct Call {
        const OperationInfo* op;  // null once cancelled by name
        uint32_t owner;           // slot in owners_
        uint32_t gen;             // the slot's generation when scheduled
        float rate;               // > 0 for a repeating call
    };
    struct Owner {
        Component* c = nullptr;
        uint32_t gen = 0;
        uint32_t pending = 0;  // live calls
    };
    static bool before(const Node& a, const Node& b) {
        return (a.due < b.due) | ((a.due == b.due) & (a.seq < b.seq));
    }
    bool dead(const Call& k) const { return !k.op || owners_[k.owner].gen != k.gen; }
    uint32_t ownerOf(Component& c);
    uint32_t newCall(const Call& k);
    void push(const Node& n);
    // The smallest of the children from `first` (up to four, below `size`).
    size_t smallestChild(size_t first, size_t size) const;
    void siftDown(size_t i);
    void popTop();
    void rebuild();
    void fire(const Node& n);
    // Every node not fired yet: the heap, the side list and the rest of a burst being fired.
    template <class F>
    void forEachPendingNode(F&& fn) const {
        for (const Node& n : heap_) fn(n);
        for (const Node& n : later_) fn(n);
        for (size_t i = firingNext_; i < firing_.size(); ++i) fn(firing_[i]);
    }
    void sweepIfMostlyDead();
    void renumberIfNeeded();

    std::vector<Node> heap_;
    std::vector<Node> later_;   // scheduled while firing: joins the heap after the run
    std::vector<Node> firing_;  // a burst of calls all due at once, sorted, being fired
    size_t firingNext_ = 0;
    double maxDue_ = -1e300;  // no pending call is due later (an upper bound)
    std::vector<Call> calls_;
    std::vector<uint32_t> freeCalls_;
    std::vector<Owner> owners_{Owner{}};  // slot 0 is "none"
    std::vector<uint32_t> freeOwners_;
    size_t live_ = 0;
    uint32_t seq_ = 0;
    bool running_ = false;
};

}  // namespace tr
