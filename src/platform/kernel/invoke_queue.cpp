#include "platform/kernel/invoke_queue.h"

#include <algorithm>

#include "platform/kernel/component.h"
#include "platform/kernel/type_registry.h"

namespace tr {

namespace {
// Scheduling order is renumbered from 0 once it passes this, leaving room for the calls
// scheduled while calls fire (no renumbering then).
constexpr uint32_t kRenumberAt = 0xF0000000u;
constexpr double kForever = 1e300;
}  // namespace

uint32_t InvokeQueue::ownerOf(Component& c) {
    if (c.invokeSlot_) return c.invokeSlot_;
    uint32_t slot;
    if (!freeOwners_.empty()) {
        slot = freeOwners_.back();
        freeOwners_.pop_back();
    } else {
        slot = static_cast<uint32_t>(owners_.size());
        owners_.push_back({});
    }
    owners_[slot].c = &c;
    c.invokeSlot_ = slot;
    return slot;
}

uint32_t InvokeQueue::newCall(const Call& k) {
    if (!freeCalls_.empty()) {
        uint32_t i = freeCalls_.back();
        freeCalls_.pop_back();
        calls_[i] = k;
        return i;
    }
    calls_.push_back(k);
    return static_cast<uint32_t>(calls_.size() - 1);
}

void InvokeQueue::push(const Node& n) {
    maxDue_ = std::max(maxDue_, n.due);
    size_t i = heap_.size();
    heap_.push_back(n);
    while (i > 0) {
        size_t parent = (i - 1) / 4;
        if (!before(n, heap_[parent])) break;
        heap_[i] = heap_[parent];
        i = parent;
    }
    heap_[i] = n;
}

void InvokeQueue::siftDown(size_t i) {
    const size_t size = heap_.size();
    const Node n = heap_[i];
    for (;;) {
        const size_t first = 4 * i + 1;
        if (first >= size) break;
        const size_t best = smallestChild(first, std::min(first + 4, size));
        if (!before(heap_[best], n)) break;
        heap_[i] = heap_[best];
        i = best;
    }
    heap_[i] = n;
}

size_t InvokeQueue::smallestChild(size_t first, size_t size) const {
    const Node* h = heap_.data();
    if (first + 4 <= size) {
        // A tournament, so that the compiler can pick without branching.
        size_t a = before(h[first + 1], h[first]) ? first + 1 : first;
        size_t b = before(h[first + 3], h[first + 2]) ? first + 3 : first + 2;
        return before(h[b], h[a]) ? b : a;
    }
    size_t best = first;
    for (size_t k = first + 1; k < size; ++k) best = before(h[k], h[best]) ? k : best;
    return best;
}

void InvokeQueue::popTop() {
    // Floyd's way: the hole left by the top goes down to a leaf along the smallest children,
    // then the last node, which usually belongs near the bottom, rises from there.
    const Node last = heap_.back();
    heap_.pop_back();
    const size_t size = heap_.size();
    if (size == 0) return;
    size_t i = 0;
    for (size_t first = 1; first < size; first = 4 * i + 1) {
        const size_t child = smallestChild(first, size);
        heap_[i] = heap_[child];
        i = child;
    }
    while (i > 0) {
        const size_t parent = (i - 1) / 4;
        if (!before(last, heap_[parent])) break;
        heap_[i] = heap_[parent];
        i = parent;
    }
    heap_[i] = last;
}

void InvokeQueue::rebuild() {
    if (heap_.size() < 2) return;
    for (size_t i = (heap_.size() - 2) / 4 + 1; i-- > 0;) siftDown(i);
}

void InvokeQueue::schedule(Component& c, const OperationInfo& op, double due, float rate) {
    const uint32_t slot = ownerOf(c);
    Owner& o = owners_[slot];
    const Node n{due, seq_++, newCall({&op, slot, o.gen, rate})};
    ++o.pending;
    ++live_;
    if (running_) {
        later_.push_back(n);
    } else {
        push(n);
        renumberIfNeeded();
    }
}

void InvokeQueue::cancelAll(Component& c) {
    if (!c.invokeSlot_) return;
    Owner& o = owners_[c.invokeSlot_];
    live_ -= o.pending;
    o.pending = 0;
    ++o.gen;
    sweepIfMostlyDead();
}

void InvokeQueue::cancel(Component& c, std::string_view op) {
    const uint32_t slot = c.invokeSlot_;
    if (!slot || owners_[slot].pending == 0) return;
    forEachPendingNode([&](const Node& n) {
        Call& k = calls_[n.call];
        if (k.owner != slot || dead(k) || k.op->name != op) return;
        k.op = nullptr;  // the node keeps its place until it reaches the top
        --owners_[slot].pending;
        --live_;
    });
    sweepIfMostlyDead();
}

bool InvokeQueue::pending(const Component& c, std::string_view op) const {
    const uint32_t slot = c.invokeSlot_;
    if (!slot || owners_[slot].pending == 0) return false;
    if (op.empty()) return true;
    bool found = false;
    forEachPendingNode([&](const Node& n) {
        const Call& k = calls_[n.call];
        found = found || (k.owner == slot && !dead(k) && k.op->name == op);
    });
    return found;
}

void InvokeQueue::orphan(Component& c) {
    const uint32_t slot = c.invokeSlot_;
    if (!slot) return;
    Owner& o = owners_[slot];
    live_ -= o.pending;
    o = {nullptr, o.gen + 1, 0};
    freeOwners_.push_back(slot);
    c.invokeSlot_ = 0;
    sweepIfMostlyDead();
}

void InvokeQueue::fire(const Node& n) {
    const Call k = calls_[n.call];
    if (dead(k)) {
        freeCalls_.push_back(n.call);
        return;
    }
    Owner& o = owners_[k.owner];
    Component* c = o.c;
    if (c->dying_ || k.rate <= 0) {
        --o.pending;
        --live_;
        freeCalls_.push_back(n.call);
        if (c->dying_) return;
    } else {
        // The next call is scheduled before this one runs, so the call can cancel it. It keeps
        // this call's record and waits for the next run.
        later_.push_back({n.due + k.rate, seq_++, n.call});
    }
    k.op->call(*c, Value{});  // may schedule, cancel and make owners: `o` may be stale now
}

void InvokeQueue::run(double now) {
    if (heap_.empty() || heap_.front().due > now) return;
    running_ = true;
    if (maxDue_ <= now) {
        // Everything pending is due (a burst scheduled with no delay): one sort, then the calls
        // in order, rather than a pop per call. Calls not fired yet stay visible to cancel()
        // and pending() through firing_.
        // A burst scheduled in one go is usually in order already.
        firing_.swap(heap_);
        auto order = [](const Node& a, const Node& b) { return before(a, b); };
        if (!std::is_sorted(firing_.begin(), firing_.end(), order))
            std::sort(firing_.begin(), firing_.end(), order);
        for (firingNext_ = 0; firingNext_ < firing_.size();) fire(firing_[firingNext_++]);
        firing_.clear();
        firingNext_ = 0;
    } else {
        while (!heap_.empty() && heap_.front().due <= now) {
            const Node n = heap_.front();
            popTop();
            fire(n);
        }
    }
    running_ = false;
    maxDue_ = heap_.empty() ? -kForever : maxDue_;
    for (const Node& n : later_) push(n);
    later_.clear();
    sweepIfMostlyDead();
    renumberIfNeeded();
}

void InvokeQueue::sweepIfMostlyDead() {
    // Each sweep removes at least half of the heap, so its cost is paid by the dead calls.
    if (running_ || heap_.size() < 64 || heap_.size() - live_ <= live_) return;
    std::erase_if(heap_, [&](const Node& n) {
        if (!dead(calls_[n.call])) return false;
        freeCalls_.push_back(n.call);
        return true;
    });
    rebuild();
}

void InvokeQueue::renumberIfNeeded() {
    if (running_ || seq_ < kRenumberAt) return;
    // Sorted by (due, order), the heap stays a heap with its order numbered from 0.
    std::sort(heap_.begin(), heap_.end(),
              [](const Node& a, const Node& b) { return before(a, b); });
    seq_ = 0;
    for (Node& n : heap_) n.seq = seq_++;
}

}  // namespace tr
