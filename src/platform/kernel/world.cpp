/*
 * Runs the world frame by frame and manages the life of its objects and components. step()
 * advances the times, then passes through starts, fixed physics steps, updates, delayed calls,
 * routines, animation, late updates and GUI, and finishes queued destroys at the end. Activation
 * sets flags down the object tree, creates components when their object first becomes active and
 * queues their start. The per-frame walks read bit maps in runs_, which must agree with the slots
 * in components_. Destroying an object in the scene only marks and queues it; finishDestroys()
 * later runs the callbacks and frees it.
 */
#include "platform/kernel/world.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <unordered_set>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/input.h"

namespace tr {

namespace {
// Due times are compared with a little slack so that a call due at 2.0 s fires in the frame
// whose accumulated time reads 1.9999999.
constexpr double kTimeSlack = 1e-7;
}  // namespace

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a slot added without a name.
const char* profileSlotName(ProfileSlot s) {
    switch (s) {
        case ProfileSlot::Starts:
            return "starts";
        case ProfileSlot::FixedUpdate:
            return "fixed update";
        case ProfileSlot::PhysicsSystems:
            return "physics systems";
        case ProfileSlot::Update:
            return "update";
        case ProfileSlot::FrameSystems:
            return "frame systems";
        case ProfileSlot::DelayedCalls:
            return "delayed calls";
        case ProfileSlot::Routines:
            return "routines";
        case ProfileSlot::Animation:
            return "animation";
        case ProfileSlot::LateUpdate:
            return "late update";
        case ProfileSlot::Gui:
            return "gui";
        case ProfileSlot::EndOfFrame:
            return "end of frame";
        case ProfileSlot::Count:
            break;
    }
    // Reached for Count and for a number outside the enumerators.
    return "?";
}

// Leaves out the per-system seconds, because the slots already contain them: FrameLaps::system()
// does not move the mark, so the lap that follows counts the same time.
double FrameProfile::total() const {
    double t = 0;
    for (double s : slots) t += s;
    return t;
}

// A system that has not been timed yet has no entry and reads as 0.
double FrameProfile::system(const WorldSystem* s) const {
    for (const auto& [sys, seconds] : systems)
        if (sys == s) return seconds;
    return 0;
}

// Turning profiling on again starts from an empty profile. step() keeps a plain pointer to the
// profile for the whole frame, so call this between frames.
void World::setProfiling(bool on) {
    profile_ = on ? std::make_unique<FrameProfile>() : nullptr;
}

namespace {

// The profile's stopwatch for one frame: every lap charges the time since the last one to a
// slot. With no profile it reads no clock.
class FrameLaps {
    using Clock = std::chrono::steady_clock;

  public:
    explicit FrameLaps(FrameProfile* p) : p_(p) {
        if (p_) mark_ = Clock::now();
    }
    bool on() const { return p_ != nullptr; }
    void lap(ProfileSlot s) {
        if (!p_) return;
        const auto now = Clock::now();
        (*p_)[s] += std::chrono::duration<double>(now - mark_).count();
        // The next lap starts from the same clock reading, so no time falls between two slots.
        mark_ = now;
    }
    // Runs one system's call, charged to that system too.
    template <class F>
    void system(WorldSystem* sys, F&& call) {
        if (!p_) {
            call();
            return;
        }
        // Timed apart from mark_: two systems taking 2 ms and 3 ms get those amounts here, and the
        // next lap() charges the full 5 ms to its slot.
        const auto t0 = Clock::now();
        call();
        const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
        for (auto& [s, seconds] : p_->systems)
            if (s == sys) {
                seconds += dt;
                return;
            }
        // First call of this system under this profile.
        p_->systems.emplace_back(sys, dt);
    }

  private:
    FrameProfile* p_;
    Clock::time_point mark_{};
};

}  // namespace

const char* phaseName(FramePhase p) {
    switch (p) {
        case FramePhase::Idle:
            return "idle";
        case FramePhase::Start:
            return "start";
        case FramePhase::Physics:
            return "physics";
        case FramePhase::Update:
            return "update";
        case FramePhase::DelayedCalls:
            return "delayed calls";
        case FramePhase::Routines:
            return "routines";
        case FramePhase::Animation:
            return "animation";
        case FramePhase::LateUpdate:
            return "late update";
        case FramePhase::Gui:
            return "gui";
        case FramePhase::EndOfFrame:
            return "end of frame";
        case FramePhase::Teardown:
            return "teardown";
    }
    return "?";
}

// Without a type registry in the options the process-wide one is used. The frame length matters
// only to the simulated clock.
World::World(WorldOptions options)
    : types_(options.types ? options.types : &registry()),
      random_(options.seed),
      scenes_(*this),
      input_(std::make_unique<Input>()),
      audio_(std::make_unique<Audio>()) {
    if (options.realClock)
        clock_ = std::make_unique<RealClock>();
    else
        clock_ = std::make_unique<SimulatedClock>(options.frameLength);
}

World::~World() {
    // Tear down like quitting the game: every object's deactivation and destruction callbacks.
    phase_ = FramePhase::Teardown;
    for (auto* o : roots()) markDying(*o);
    // Runs the callbacks while the systems, routines and input still exist, since those callbacks
    // may use them.
    finishDestroys();
    routines_.clear();
    // These are plain pointers to the systems, so they go before the systems do.
    systemOrder_.clear();
    systems_.clear();
    // Detached trees that never entered the scene are still held here; roots() does not list them,
    // so they go without the destroy pass above.
    owned_.clear();
}

// ---------------------------------------------------------------- frames

void World::step() {
    step(clock_->nextFrame());
}

void World::runFrames(int n) {
    for (int i = 0; i < n; ++i) step();
}

// Counts unscaled time in whole frames, so it may run past the end by part of a frame. With frames
// of 0.25 s, one second from time 0 takes four steps; the slack prevents a fifth when the sum
// reads 0.99999999. It ends only if the clock hands out frames longer than zero.
void World::runSeconds(double seconds) {
    double end = time_.unscaledTime + seconds - kTimeSlack;
    while (time_.unscaledTime < end) step();
}

// Calls fn on each component whose bit is set in the map for `walk`. A component switched on after
// its slot was passed waits for the next walk. The walk depends on positions staying put, so
// compactComponents() must not run inside it.
template <class F>
void World::forEachRunnable(uint8_t walk, F&& fn) {
    // Index order over the slots that run in `walk`, each bit read when the walk reaches it:
    // a component enabled or disabled by an earlier one's call is called or left out as its
    // slot says by then. Components made during the walk are appended past `n` (and are not
    // started yet); frees only happen at the end of the frame, so the list stays consistent.
    const int w = walkNumber(walk);
    const size_t n = components_.size();
    for (size_t k = 0; k * 64 < n; ++k) {
        // Masks off bits at or beyond n. With n = 70 the second word covers 6 slots and the limit
        // is 63, bits 0 to 5. A full word is handled apart because shifting a 64-bit value by 64
        // is undefined.
        const uint64_t limit = n - k * 64 >= 64 ? ~uint64_t(0) : (uint64_t(1) << (n - k * 64)) - 1;
        uint64_t passed = 0;  // this word's bits at or before the last slot called
        for (;;) {
            // Read again after each call: the call may have changed later slots of the word,
            // and may have grown the map.
            const uint64_t word = runs_[w][k] & limit & ~passed;
            if (!word) break;
            const int j = std::countr_zero(word);
            // For j = 3 this gives 15, bits 0 to 3, so a bit that a call sets again at or before
            // its own slot is not visited twice.
            passed = j == 63 ? ~uint64_t(0) : (uint64_t(2) << j) - 1;
            // The slot is looked up afresh for each call because an earlier call may have made
            // components_ reallocate. A set bit implies a component, since noteRuns() clears the
            // bits of an empty slot.
            fn(*components_[k * 64 + static_cast<size_t>(j)].c());
        }
    }
}

// Recomputes slot i's bit in every walk's map; it has to follow any change to the slot's component
// or run flags. Slot 70 is bit 6 of word 1. Map 0 goes with flag value 2 and map 1 with 4, so
// value 1 belongs to no walk.
void World::noteRuns(size_t i) {
    const Slot s = components_[i];
    const uint64_t bit = uint64_t(1) << (i % 64);
    for (int w = 0; w < kWalks; ++w) {
        uint64_t& word = runs_[w][i / 64];
        if (s.c() && s.runs(static_cast<uint8_t>(2 << w)))
            word |= bit;
        else
            word &= ~bit;
    }
}

void World::step(double unscaledSeconds) {
    FrameLaps laps(profile_.get());
    ++time_.frameCount;
    // A negative frame length counts as zero, so the clocks never run backwards.
    const double unscaled = unscaledSeconds < 0 ? 0 : unscaledSeconds;
    time_.unscaledDeltaTime = static_cast<float>(unscaled);
    time_.unscaledTime += unscaled;
    time_.realtimeSinceStartup += unscaled;
    // The cap applies to scaled time only. With a frame of 0.5 s, a scale of 1 and a maximum of
    // 0.1, `time` moves by 0.1 and the rest is dropped, while the unscaled clocks move by 0.5. It
    // also bounds how many physics steps one frame can ask for.
    double scaled = unscaled * time_.timeScale;
    if (scaled > time_.maximumDeltaTime) scaled = time_.maximumDeltaTime;
    time_.deltaTime = static_cast<float>(scaled);
    time_.time += scaled;

    phase_ = FramePhase::Start;
    // Components enabled since the last frame get onStart before anything else calls them in this
    // one.
    runStarts();
    laps.lap(ProfileSlot::Starts);

    phase_ = FramePhase::Physics;
    fixedAccumulator_ += scaled;
    // The physics loop overwrites deltaTime; this copy restores the frame's own value afterwards.
    const float frameDelta = time_.deltaTime;
    // Runs as many fixed steps as the accumulated time holds and carries the rest over: 0.05 s
    // with steps of 0.02 gives two steps and leaves 0.01. The slack may leave the accumulator a
    // hair below zero, which the next frame makes up. Without the test for a positive step length,
    // a length of zero would loop forever.
    while (fixedAccumulator_ + kTimeSlack >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.deltaTime = time_.fixedDeltaTime;  // inside a physics step, frame time is the step
        forEachRunnable(kWalkFixedUpdate, [](Component& c) { c.onFixedUpdate(); });
        laps.lap(ProfileSlot::FixedUpdate);
        // Goes by index and reads the size each time, so a system appended by one of these calls
        // is reached too and no iterator is left dangling.
        for (size_t i = 0; i < systemOrder_.size(); ++i) {
            WorldSystem* sys = systemOrder_[i];
            laps.system(sys, [&] { sys->physicsStep(time_.fixedDeltaTime); });
        }
        laps.lap(ProfileSlot::PhysicsSystems);
    }
    time_.deltaTime = frameDelta;

    phase_ = FramePhase::Start;
    // Components that physics callbacks enabled are started here, so that they can take part in
    // this frame's update.
    runStarts();
    laps.lap(ProfileSlot::Starts);

    phase_ = FramePhase::Update;
    forEachRunnable(kWalkUpdate, [](Component& c) { c.onUpdate(); });
    laps.lap(ProfileSlot::Update);
    for (size_t i = 0; i < systemOrder_.size(); ++i) {
        WorldSystem* sys = systemOrder_[i];
        laps.system(sys, [&] { sys->frameStep(time_.deltaTime); });
    }
    laps.lap(ProfileSlot::FrameSystems);

    phase_ = FramePhase::DelayedCalls;
    // Due times are in scaled time, so while timeScale is 0 the calls still ahead stay ahead.
    invokes_.run(time_.time + kTimeSlack);
    laps.lap(ProfileSlot::DelayedCalls);

    phase_ = FramePhase::Routines;
    // The same three measures that frameNow(), scaledNow() and realNow() return, with slack added
    // to the two times.
    routines_.run(time_.frameCount, time_.time + kTimeSlack,
                  time_.realtimeSinceStartup + kTimeSlack);
    laps.lap(ProfileSlot::Routines);

    phase_ = FramePhase::Animation;
    // The count of created animators spares the walk in a world that has none.
    if (animators_ > 0)
        forEachRunnable(kWalkAnimatorUpdate, [](Component& c) {
            // Looked up at each call, because an earlier callback may have disabled the animator.
            Animator* a = c.object().animator();
            if (a && a->enabled()) c.onAnimatorUpdate();
        });
    laps.lap(ProfileSlot::Animation);

    phase_ = FramePhase::LateUpdate;
    forEachRunnable(kWalkLateUpdate, [](Component& c) { c.onLateUpdate(); });
    laps.lap(ProfileSlot::LateUpdate);

    phase_ = FramePhase::Gui;
    // beforeGui() comes after all late updates and before the first onGui(), so systems see the
    // frame's final state. Its time goes into the Gui slot, as no lap separates the two.
    for (size_t i = 0; i < systemOrder_.size(); ++i) {
        WorldSystem* sys = systemOrder_[i];
        laps.system(sys, [&] { sys->beforeGui(); });
    }
    forEachRunnable(kWalkGui, [](Component& c) { c.onGui(); });
    laps.lap(ProfileSlot::Gui);

    phase_ = FramePhase::EndOfFrame;
    endOfFrame();
    laps.lap(ProfileSlot::EndOfFrame);
    if (laps.on()) ++profile_->frames;
    phase_ = FramePhase::Idle;
}

// Repeats until the queue is empty: a component enabled by another's onStart lands in the fresh
// queue and is started in the next batch of the same call.
void World::runStarts() {
    while (!startQueue_.empty()) {
        std::vector<Component*> batch;
        batch.swap(startQueue_);
        // Creation order decides, not the order in which components were enabled.
        std::sort(batch.begin(), batch.end(), [](auto* a, auto* b) { return a->seq_ < b->seq_; });
        for (Component* c : batch) {
            // Cleared before the test, so that a component skipped here can be queued again by
            // setLive().
            c->startQueued_ = false;
            if (c->started_ || c->dying_ || !c->live_) continue;  // re-queued when enabled again
            // Both states are set before the callback. If onStart disables its own component,
            // setLive() clears the run bits and nothing sets them again afterwards; if it then
            // enables it, started_ keeps it from being queued a second time.
            c->started_ = true;
            setRunnable(*c, true);
            c->onStart();
        }
    }
}

void World::endOfFrame() {
    finishDestroys();
    scenes_.endOfFrame();
    input_->endFrame();
}

// ---------------------------------------------------------------- activation

void World::createComponent(Component& c) {
    // All bookkeeping is done before onCreate(), which may itself attach, disable or destroy
    // components.
    c.created_ = true;
    // Objects and components draw from one counter, so their numbers share one order of creation.
    c.seq_ = seq_++;
    c.index_ = static_cast<uint32_t>(components_.size());
    components_.push_back({&c, false});
    // One word for every 64 slots, rounded up: 64 components need one word, 65 need two. New bits
    // are zero, so the component is in no walk until it has started.
    for (auto& map : runs_) map.resize((components_.size() + 63) / 64, 0);
    if (c.kind_ == Component::Kind::Animator) ++animators_;
    c.onCreate();
}

// The one way out of the world for a component, whether it is destroyed itself, goes with its
// object, or belongs to a build thrown away: afterwards nothing the world keeps points at it.
// Only a created component has a place in the per-frame list (index_ means nothing before).
void World::retire(Component& c) {
    // The order matters little here, but each holder of a pointer must be covered: a new list in
    // the world that keeps Component pointers needs a step in this method as well.
    routines_.stopAll(c);
    invokes_.orphan(c);
    if (c.startQueued_) {
        c.startQueued_ = false;
        std::erase(startQueue_, &c);
    }
    if (c.destroyQueued_) {
        c.destroyQueued_ = false;
        std::erase(componentDestroyQueue_, &c);
    }
    if (c.created_) {
        // The slot is emptied rather than erased, so the index_ of other components stays right
        // until compactComponents() closes the gaps.
        components_[c.index_] = {nullptr, false};
        noteRuns(c.index_);
        slotsFreed_ = true;
        if (c.kind_ == Component::Kind::Animator) --animators_;
    }
    if (c.object_ && c.object_->animator_ == &c) c.object_->animator_ = nullptr;
}

void World::dropDyingFromStartQueue() {
    // One pass for everything going at once, so that retire() has nothing left to search.
    std::erase_if(startQueue_, [](Component* c) {
        if (!c->dying_) return false;
        c->startQueued_ = false;
        return true;
    });
}

// A component is live while it is enabled on an active object. Asking for the state it already has
// does nothing, so onEnable and onDisable are not repeated by callers that simply pass the current
// state.
void World::setLive(Component& c, bool live) {
    if (c.live_ == live) return;
    // Set before the callback, so that a callback that switches the component back sees the new
    // state and not the old one.
    c.live_ = live;
    if (live) {
        // A component that has not started stays out of the walks; runStarts() lets it in. So it
        // gets no update before its onStart.
        setRunnable(c, c.started_ && !c.dying_);
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
        c.onEnable();
    } else {
        setRunnable(c, false);
        c.onDisable();
    }
}

// Brings activeInHierarchy_ up to date below `o` and lists the objects whose flag changed, without
// running callbacks. An explicit stack is used, so a deep tree does not use up the call stack.
void World::collectFlagChanges(SceneObject& o, bool parentActive,
                               std::vector<SceneObject*>& changed) {
    // Depth first, parent first, children in order.
    std::vector<std::pair<SceneObject*, bool>> stack{{&o, parentActive}};
    while (!stack.empty()) {
        auto [cur, pa] = stack.back();
        stack.pop_back();
        bool now = pa && cur->activeSelf_ && cur->inScene_ && !cur->dying_;
        // With an unchanged flag the children's input is unchanged too, so the subtree is skipped.
        // The starting object is exempt: its children are examined even when its own flag stays
        // the same.
        if (now == cur->activeInHierarchy_ && cur != &o) continue;  // this subtree keeps its state
        if (now != cur->activeInHierarchy_) changed.push_back(cur);
        cur->activeInHierarchy_ = now;
        // Pushed in reverse because the stack hands out the last entry first: for children A and
        // B, A and its whole subtree come before B.
        for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it)
            stack.push_back({*it, now});
    }
}

// Any callback here may activate, deactivate or destroy objects later in the list, so each one is
// handled by the state it has when its turn comes. Where a nested change has already done the
// work, setLive() finds nothing to do.
void World::runActivationCallbacks(const std::vector<SceneObject*>& changed) {
    for (SceneObject* cur : changed) {
        if (cur->dying_) continue;
        if (cur->activeInHierarchy_) {
            // The size is read again each time because callbacks may attach components. The loop
            // ends as soon as one of them deactivates the object.
            for (size_t i = 0; i < cur->components_.size() && cur->activeInHierarchy_; ++i) {
                Component* c = cur->components_[i].get();
                if (c->dying_) continue;
                // Happens for disabled components too: onCreate depends on the object being
                // active, not on the component being enabled.
                if (!c->created_) createComponent(*c);
                // Tested after creation, since onCreate may have disabled or destroyed the
                // component or deactivated its object.
                if (cur->activeInHierarchy_ && c->enabled_ && !c->dying_) setLive(*c, true);
            }
        } else {
            // Deactivating an object ends the routines of all its components, disabled ones
            // included. Disabling a single component goes through setLive() alone and leaves its
            // routines running.
            for (size_t i = 0; i < cur->components_.size(); ++i)
                routines_.stopAll(*cur->components_[i]);
            for (size_t i = 0; i < cur->components_.size() && !cur->activeInHierarchy_; ++i) {
                Component* c = cur->components_[i].get();
                if (!c->dying_) setLive(*c, false);
            }
        }
    }
}

void World::propagateActive(SceneObject& o, bool parentActive) {
    // First the flags of the whole subtree, so that callbacks see a consistent tree; then the
    // callbacks, parent first, in child order.
    std::vector<SceneObject*> changed;
    collectFlagChanges(o, parentActive, changed);
    runActivationCallbacks(changed);
}

void World::objectActiveChanged(SceneObject& o) {
    // A detached tree keeps its flags untouched until activateBuilt() brings it into the scene.
    if (!o.inScene_) return;
    // An object without a parent counts as having an active one.
    propagateActive(o, o.parent_ ? o.parent_->activeInHierarchy_ : true);
}

void World::componentAttached(Component& c) {
    SceneObject& o = *c.object_;
    // On an inactive or detached object nothing is called yet; runActivationCallbacks() creates
    // the component when the object becomes active.
    if (!o.inScene_ || !o.activeInHierarchy_) return;
    createComponent(c);
    if (c.enabled_ && o.activeInHierarchy_ && !c.dying_) setLive(c, true);
}

void World::componentEnabledChanged(Component& c) {
    SceneObject& o = *c.object_;
    // Before creation only enabled_ matters, and it is read when the object is activated.
    if (!c.created_ || c.dying_ || !o.inScene_) return;
    setLive(c, c.enabled_ && o.activeInHierarchy_);
}

// ---------------------------------------------------------------- objects

SceneObject* World::newObject(std::string name, SceneObject* parent, bool detached) {
    // The world owns every object through owned_; parent and child links are plain pointers.
    owned_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject* o = owned_.back().get();
    o->seq_ = seq_++;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    // A detached object is owned but missing from objects_, so roots() and the look-ups by name
    // and tag do not see it.
    if (!detached) registerObject(*o);
    return o;
}

void World::registerObject(SceneObject& o) {
    o.inScene_ = true;
    objects_.push_back(&o);
}

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    assert(!parent || parent->inScene_);
    SceneObject* o = newObject(std::move(name), parent, false);
    propagateActive(*o, parent ? parent->activeInHierarchy_ : true);
    return o;
}

// Parent and child must both be outside the scene; no activation callback runs until
// activateBuilt().
SceneObject* World::createDetached(std::string name, SceneObject* parent) {
    assert(!parent || !parent->inScene_);
    return newObject(std::move(name), parent, true);
}

// Registers parents before children and children in order, so look-ups that return the first match
// in objects_ follow the order of the tree.
void World::registerTree(SceneObject& root) {
    assert(!root.inScene_);
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* cur = stack.back();
        stack.pop_back();
        registerObject(*cur);
        for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it)
            stack.push_back(*it);
    }
}

void World::activateBuilt(SceneObject& root) {
    // Registration has to come first: collectFlagChanges() treats an object outside the scene as
    // inactive, so the other way round nothing would be activated.
    registerTree(root);
    propagateActive(root, root.parent_ ? root.parent_->activeInHierarchy_ : true);
}

void World::discardBuilt(SceneObject& root) {
    discardBuilt(std::vector<SceneObject*>{&root});
}

// Frees trees that never entered the scene, with no onDisable or onDestroy. Pointers into them are
// dead on return.
void World::discardBuilt(const std::vector<SceneObject*>& roots) {
    // One pass over the world's objects for all the trees: a scene of many roots is discarded in
    // time linear in its size.
    std::vector<SceneObject*> tree;
    for (SceneObject* root : roots) {
        assert(!root->inScene_);
        if (root->parent_) {
            auto& sib = root->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
            root->parent_ = nullptr;
        }
        tree.push_back(root);
    }
    for (size_t i = 0; i < tree.size(); ++i)
        for (auto* ch : tree[i]->children_) tree.push_back(ch);
    // Everything the world keeps about these components is removed while they still exist; their
    // memory goes with owned_ below.
    for (SceneObject* o : tree)
        for (auto& c : o->components_) retire(*c);
    const std::unordered_set<SceneObject*> gone(tree.begin(), tree.end());
    std::erase_if(owned_,
                  [&](const std::unique_ptr<SceneObject>& p) { return gone.count(p.get()) > 0; });
}

// Returns null when the template builds nothing. The parent is linked before activation, so
// callbacks already see it and the tree takes its active state from it.
SceneObject* World::instantiate(const Template& t, SceneObject* parent) {
    SceneObject* root = t.build(*this);
    if (!root) return nullptr;
    if (parent) {
        // Keep the template's own pose as the local pose under the new parent.
        root->parent_ = parent;
        parent->children_.push_back(root);
        root->transform().parentChanged();
    }
    activateBuilt(*root);
    return root;
}

SceneObject* World::instantiate(const Template& t, const glm::vec3& position,
                                const glm::quat& rotation, SceneObject* parent) {
    SceneObject* root = t.build(*this);
    if (!root) return nullptr;
    if (parent) {
        root->parent_ = parent;
        parent->children_.push_back(root);
        root->transform().parentChanged();
    }
    // Set after parenting and before activation, so onCreate and onEnable already find the final
    // pose.
    root->transform().setPositionAndRotation(position, rotation);
    activateBuilt(*root);
    return root;
}

// Marks the whole subtree and takes its components out of the walks at once; onDisable, onDestroy
// and freeing wait for finishDestroys(). activeInHierarchy_ is left alone, so look-ups can still
// return the object until then.
void World::markDying(SceneObject& o) {
    if (o.dying_) return;
    std::vector<SceneObject*> tree{&o};
    for (size_t i = 0; i < tree.size(); ++i)
        for (auto* ch : tree[i]->children_)
            if (!ch->freed_) tree.push_back(ch);  // gone in a destroy pass under way
    for (SceneObject* cur : tree) {
        cur->dying_ = true;
        for (auto& c : cur->components_) {
            routines_.stopAll(*c);
            c->dying_ = true;
            setRunnable(*c, false);
        }
    }
    // Only the top of the tree is queued; finishDestroys() gathers the rest again.
    destroyQueue_.push_back(&o);
}

void World::destroy(SceneObject* obj, float delay) {
    if (!obj || obj->dying_) return;
    // An object outside the scene is freed right here, whatever the delay.
    if (!obj->inScene_) {
        discardBuilt(*obj);
        return;
    }
    if (delay > 0) {
        // With time at 10 and a delay of 2 the object goes at the end of the first frame whose
        // scaled time reaches 12. A Ref is kept because the object may be gone before then.
        delayedDestroys_.push_back({time_.time + delay, Ref<SceneObject>(obj)});
        return;
    }
    markDying(*obj);
}

void World::destroy(Component* c) {
    if (!c || c->dying_) return;
    routines_.stopAll(*c);
    c->dying_ = true;
    setRunnable(*c, false);
    // Tells retire() that the queue holds this component and must be searched.
    c->destroyQueued_ = true;
    componentDestroyQueue_.push_back(c);
}

// Works in passes: onDisable for live components, onDestroy for created ones, then unlinking.
// Memory is released only after the last pass, once systems have been told and the slots
// compacted, so pointers to things destroyed in an earlier pass can still be tested for freed_.
void World::finishDestroys() {
    // Delayed destroys that came due in scaled time.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        if (!d.obj) {
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else if (d.due <= time_.time + kTimeSlack) {
            SceneObject* o = d.obj.get();
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            // Does nothing if the object was destroyed by another call in the meantime.
            markDying(*o);
        } else {
            ++i;
        }
    }
    bool freedAny = false;
    std::vector<std::unique_ptr<Component>> doomed;
    // Destruction callbacks may destroy more; keep going until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        // The queue was swapped out above, so no component of this batch is in it any more and
        // retire() need not search.
        for (Component* c : comps) c->destroyQueued_ = false;
        for (Component* c : comps) {
            if (c->object_->dying_) continue;  // goes with its object
            if (c->live_) {
                c->live_ = false;
                c->onDisable();
            }
            if (c->created_) c->onDestroy();
        }
        dropDyingFromStartQueue();
        for (Component* c : comps) {
            // Tested again because a callback in the first loop may have destroyed the object.
            if (c->object_->dying_) continue;
            SceneObject& o = *c->object_;
            auto it = std::find_if(o.components_.begin(), o.components_.end(),
                                   [&](auto& p) { return p.get() == c; });
            if (it == o.components_.end()) continue;
            retire(*c);
            doomed.push_back(std::move(*it));  // freed below, once nothing points at it
            o.components_.erase(it);
            freedAny = true;
        }

        std::vector<SceneObject*> roots;
        // Objects destroyed by the callbacks below go into the emptied queue and are taken by the
        // next pass of the outer loop.
        roots.swap(destroyQueue_);
        // Parents that lose children in this pass: the children leave their lists together
        // once every root has gone, one pass per parent, so that destroying thousands of
        // children of one parent does not search its list once for each.
        std::vector<SceneObject*> bereaved;
        for (SceneObject* root : roots) {
            std::vector<SceneObject*> tree{root};
            for (size_t i = 0; i < tree.size(); ++i)
                for (auto* ch : tree[i]->children_)
                    if (!ch->freed_) tree.push_back(ch);  // freed earlier in this pass
            // The whole tree gets its onDisable before any part of it gets onDestroy, parents
            // before children.
            for (SceneObject* o : tree)
                for (auto& c : o->components_)
                    if (c->live_) {
                        c->live_ = false;
                        c->onDisable();
                    }
            for (SceneObject* o : tree)
                for (size_t i = 0; i < o->components_.size(); ++i)
                    if (o->components_[i]->created_) o->components_[i]->onDestroy();
            if (root->parent_) {
                bereaved.push_back(root->parent_);
                root->parent_ = nullptr;
            }
            dropDyingFromStartQueue();
            for (SceneObject* o : tree) freeObject(o);
            freedAny = true;
        }
        // Sorting brings equal parents together so that unique() can drop repeats: a parent that
        // lost a thousand children is cleaned once.
        std::sort(bereaved.begin(), bereaved.end());
        bereaved.erase(std::unique(bereaved.begin(), bereaved.end()), bereaved.end());
        for (SceneObject* parent : bereaved)
            if (!parent->freed_)  // a freed parent has let go of its children already
                std::erase_if(parent->children_, [](SceneObject* ch) { return ch->freed_; });
        if (destroyQueue_.empty()) {
            // The queue keeps its room for the next burst of destroys.
            roots.clear();
            destroyQueue_.swap(roots);
        }
    }
    if (freedAny)
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->destroysFinished();
    if (slotsFreed_) compactComponents();
    if (freedAny) {
        // Must come before owned_ is thinned out, because the test reads freed_ through the
        // pointer.
        std::erase_if(objects_, [](SceneObject* o) { return o->freed_; });
        doomed.clear();
        std::erase_if(owned_, [](const std::unique_ptr<SceneObject>& p) { return p->freed_; });
    }
}

void World::freeObject(SceneObject* o) {
    // By index: a system may add another while it hears of this.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->objectFreed(*o);
    for (auto& c : o->components_) retire(*c);
    o->children_.clear();
    // Only a mark; finishDestroys() releases the memory at its end.
    o->freed_ = true;
}

// Closes the gaps left by retire() and keeps the order, so walks still follow creation. Slots A,
// empty, C become A at 0 and C at 1.
void World::compactComponents() {
    slotsFreed_ = false;
    size_t out = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        Slot s = components_[i];
        if (!s.c()) continue;
        s.c()->index_ = static_cast<uint32_t>(out);
        components_[out++] = s;
    }
    components_.resize(out);
    // Every bit may have moved with its slot, so the maps are cleared and rebuilt.
    for (auto& map : runs_) map.assign((out + 63) / 64, 0);
    for (size_t i = 0; i < out; ++i) noteRuns(i);
}

// Destroys at once instead of waiting for the end of the frame. Only a root's survives_ counts; a
// child shares the fate of its root.
void World::destroyAllExceptSurvivors() {
    for (SceneObject* o : roots())
        if (!o->survives_) markDying(*o);
    finishDestroys();
}

// Returns a copy, so callers can destroy objects while going through it.
std::vector<SceneObject*> World::roots() const {
    std::vector<SceneObject*> out;
    for (auto* o : objects_)
        if (o && !o->parent_) out.push_back(o);
    return out;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    for (auto* o : objects_)
        if (o && o->activeInHierarchy_ && o->tag_ == tag) return o;
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto* o : objects_)
        if (o && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
    return out;
}

SceneObject* World::find(std::string_view nameOrPath) const {
    if (!nameOrPath.empty() && nameOrPath.front() == '/') {
        SceneObject* o = findPath(nameOrPath, false);
        // findPath() checks only the root for being active, so the object at the end of the path
        // is checked here.
        return o && o->activeInHierarchy_ ? o : nullptr;
    }
    for (auto* o : objects_)
        if (o && o->activeInHierarchy_ && o->name_ == nameOrPath) return o;
    return nullptr;
}

// For "/Level/Door/Handle" the root name is "Level" and "Door/Handle" goes to findChild(). Roots
// may share a name: if one lacks the rest of the path, the next is tried.
SceneObject* World::findPath(std::string_view path, bool includeInactive) const {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto* o : objects_) {
        if (!o || o->parent_ || o->name_ != rootName) continue;
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (slash == std::string_view::npos) return o;
        if (SceneObject* hit = o->findChild(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

// ---------------------------------------------------------------- templates

void World::addTemplate(std::shared_ptr<Template> t) {
    // Copied out before the pointer is moved from. A template already stored under that name is
    // replaced.
    std::string name = t->name();
    templates_[name] = std::move(t);
}

const Template* World::findTemplate(std::string_view name) {
    auto it = templates_.find(std::string(name));
    if (it != templates_.end()) return it->second.get();
    if (templateLoader_) {
        if (auto t = templateLoader_(name)) {
            const Template* raw = t.get();
            // Stored under the name asked for, so the next look-up finds it without the loader. A
            // failed load is not remembered, and the loader is asked again next time.
            templates_[std::string(name)] = std::move(t);
            return raw;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- delayed calls

void World::scheduleInvoke(Component& c, std::string_view opName, float delay, float rate) {
    // The name is resolved when scheduling, so a wrong one is logged at once and nothing is
    // queued.
    const TypeInfo* type = c.typeInfo();
    const OperationInfo* op = type ? type->operation(opName) : nullptr;
    if (!op) {
        log().errorf("delayed call: {} on '{}' has no operation '{}'", c.typeName(),
                     c.object().name(), opName);
        return;
    }
    if (op->arg != ValueKind::None) {
        log().errorf("delayed call: {}.{} takes an argument; delayed calls pass none", c.typeName(),
                     opName);
        return;
    }
    // A negative delay counts as zero. At time 5 a delay of 1.5 makes the call due at 6.5 in
    // scaled time.
    invokes_.schedule(c, *op, time_.time + (delay > 0 ? delay : 0), rate);
}

void World::cancelInvokes(Component& c, std::string_view opName) {
    invokes_.cancel(c, opName);
}

bool World::isInvoking(const Component& c, std::string_view opName) const {
    return invokes_.pending(c, opName);
}

// ---------------------------------------------------------------- routines

RoutineHandle World::startRoutine(Component& c, Routine r) {
    // release() hands the coroutine over to this method, so each way out must either destroy the
    // handle or pass it on.
    Routine::Handle h = r.release();
    if (!h) return {};
    // Only the object has to be active; a disabled component may still start a routine.
    if (c.dying_ || !c.object_->activeInHierarchy_) {
        log().errorf("routine of {} on '{}' not started: the object is inactive", c.typeName(),
                     c.object().name());
        h.destroy();
        return {};
    }
    // Set before the routine is handed over, so that its promise already knows the world when it
    // runs.
    h.promise().world = this;
    return routines_.start(c, h);
}

void World::stopRoutine(Component& c, RoutineHandle handle) {
    routines_.stop(c, handle);
}

void World::stopRoutines(Component& c) {
    routines_.stopAll(c);
}

namespace detail {
double scaledNow(World& w) {
    return w.time().time;
}
double realNow(World& w) {
    // The sum of the frame lengths given to step(), not a fresh clock reading, so it stays the
    // same for a whole frame.
    return w.time().realtimeSinceStartup;
}
uint64_t frameNow(World& w) {
    return w.time().frameCount;
}
}  // namespace detail

}  // namespace tr
