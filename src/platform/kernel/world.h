#pragma once
// The world: every scene object, the frame loop, activation and destroys, time, templates and
// scenes; delayed calls live in its InvokeQueue and routines in its RoutineScheduler. Tests
// build as many small worlds as they like; each object knows its world.
//
// One frame, in order (docs/engine.md):
//   before-first-frame calls; physics steps for the scaled time that accumulated (each:
//   per-physics-step calls, then systems' physics step with its trigger and collision
//   callbacks); before-first-frame calls; per-frame calls; systems' frame step; due delayed and
//   repeating calls; routine steps; animation updates; after-all-updates calls; GUI pass; end of
//   frame (destroys take effect, a finished scene load is activated).

#include <bit>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/invoke_queue.h"
#include "platform/kernel/log.h"
#include "platform/kernel/random.h"
#include "platform/kernel/routine.h"
#include "platform/kernel/routine_scheduler.h"
#include "platform/kernel/scene_manager.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/time.h"

namespace tr {

class Input;
class Audio;

// An engine service that takes part in the frame (physics, navigation, ...).
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    // One physics step of `dt` seconds of scaled time, after the per-physics-step calls.
    virtual void physicsStep(float /*dt*/) {}
    // Once a frame, after the per-frame calls.
    virtual void frameStep(float /*dt*/) {}
    // Before the GUI pass of each frame.
    virtual void beforeGui() {}
    // A scene has just been activated.
    virtual void sceneLoaded() {}
    // An object is about to be freed (after its destruction callbacks).
    virtual void objectFreed(SceneObject&) {}
    // A destroy pass has taken its objects out (their memory goes next): once a pass, however
    // many went.
    virtual void destroysFinished() {}
};

// The part of a frame being run.
enum class FramePhase : uint8_t {
    Idle,  // between frames
    Start,
    Physics,
    Update,
    DelayedCalls,
    Routines,
    Animation,
    LateUpdate,
    Gui,
    EndOfFrame,
    Teardown,  // the world is being destroyed
};
const char* phaseName(FramePhase p);

// Where a frame's wall time went, part by part (FrameProfile::slots). Systems' own calls are
// also timed one by one, so a benchmark can tell physics from navigation.
enum class ProfileSlot : uint8_t {
    Starts,          // before-first-frame calls, both points
    FixedUpdate,     // per-physics-step calls
    PhysicsSystems,  // systems' physics step (simulation, trigger and collision callbacks)
    Update,          // per-frame calls
    FrameSystems,    // systems' frame step (navigation agents, tweens)
    DelayedCalls,
    Routines,
    Animation,
    LateUpdate,
    Gui,         // systems' before-GUI, then the GUI calls
    EndOfFrame,  // destroys, a scene replaced, input edges cleared
    Count,
};
const char* profileSlotName(ProfileSlot s);

struct FrameProfile {
    std::array<double, static_cast<size_t>(ProfileSlot::Count)> slots{};  // seconds
    // Each system's physics step, frame step and before-GUI together, seconds.
    std::vector<std::pair<const WorldSystem*, double>> systems;
    int64_t frames = 0;

    double& operator[](ProfileSlot s) { return slots[static_cast<size_t>(s)]; }
    double operator[](ProfileSlot s) const { return slots[static_cast<size_t>(s)]; }
    double total() const;
    // The time of one system (0 for one the world never ran).
    double system(const WorldSystem* s) const;
};

struct WorldOptions {
    double frameLength = 1.0 / 60.0;  // seconds; ignored with a real clock
    bool realClock = false;
    uint64_t seed = 12345;
    TypeRegistry* types = nullptr;  // defaults to the process registry
};

class World {
  public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    TypeRegistry& types() const { return *types_; }
    Log& log() const { return tr::log(); }
    Random& random() { return random_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Clock& clock() { return *clock_; }
    SceneManager& scenes() { return scenes_; }
    Input& input() { return *input_; }
    const Input& input() const { return *input_; }
    Audio& audio() { return *audio_; }
    const Audio& audio() const { return *audio_; }

    // --- frames ---
    // Runs one frame whose length comes from the clock.
    void step();
    // Runs one frame of `unscaledSeconds`.
    void step(double unscaledSeconds);
    void runFrames(int n);
    // Runs frames until `seconds` of unscaled time have passed.
    void runSeconds(double seconds);
    // The phase being run; Idle between frames.
    FramePhase phase() const { return phase_; }
    // Timing of the frame's parts, for benchmarks (switched between frames). Off, a frame pays one
    // test of a null pointer per part; turning it on (again) starts from zero.
    void setProfiling(bool on);
    const FrameProfile* profile() const { return profile_.get(); }

    // --- objects ---
    // Creates an empty active object at once (its creation callbacks run before this returns).
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // Creates a detached object for building a tree: nothing runs until activateBuilt().
    SceneObject* createDetached(std::string name, SceneObject* parent = nullptr);
    // Puts a detached tree into the scene and runs its creation and activation callbacks.
    void activateBuilt(SceneObject& root);
    // Frees a detached tree that never entered the scene; no callback runs.
    void discardBuilt(SceneObject& root);
    // The same for several detached trees at once.
    void discardBuilt(const std::vector<SceneObject*>& roots);

    // Instantiates a template: the whole tree is created, and its creation and activation
    // callbacks have run, when this returns. Null (after a log line) if it cannot be built.
    SceneObject* instantiate(const Template& t, SceneObject* parent = nullptr);
    SceneObject* instantiate(const Template& t, const glm::vec3& position,
                             const glm::quat& rotation, SceneObject* parent = nullptr);

    // Destroys at the end of this frame, or after `delay` seconds of scaled time.
    void destroy(SceneObject* obj, float delay = 0);
    void destroy(Component* c);

    // Active objects only; an object destroyed this frame is still found until the frame ends.
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // By name, or by path "/Root/Child"; either way the object found must be active.
    SceneObject* find(std::string_view nameOrPath) const;
    // By path "/Root/Child/Leaf"; with includeInactive, inactive objects along it count too.
    SceneObject* findPath(std::string_view path, bool includeInactive) const;
    // Components of type T on active objects, enabled or not, in creation order.
    template <class T>
    T* findObjectOfType() const {
        for (auto* o : objects_)
            if (o && o->activeInHierarchy_)
                if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (auto* o : objects_)
            if (o && o->activeInHierarchy_)
                for (auto* t : o->getComponents<T>()) out.push_back(t);
        return out;
    }
    // Root objects in the scene (active or not), in creation order.
    std::vector<SceneObject*> roots() const;
    // Every object in the scene, active or not, in creation order.
    const std::vector<SceneObject*>& objects() const { return objects_; }

    // --- templates ---
    void addTemplate(std::shared_ptr<Template> t);
    // A template by name; asks the template loader for ones not loaded yet. Null if none.
    const Template* findTemplate(std::string_view name);
    void setTemplateLoader(std::function<std::shared_ptr<Template>(std::string_view)> loader) {
        templateLoader_ = std::move(loader);
    }

    // --- systems ---
    template <class S>
    S* system() const {
        auto it = systems_.find(typeid(S));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    template <class S, class... A>
    S& getOrAddSystem(A&&... args) {
        if (auto* s = system<S>()) return *s;
        auto p = std::make_unique<S>(*this, std::forward<A>(args)...);
        S& ref = *p;
        systems_[typeid(S)] = std::move(p);
        systemOrder_.push_back(&ref);
        return ref;
    }

    // --- used by components ---
    void scheduleInvoke(Component& c, std::string_view op, float delay, float rate);
    void cancelInvokes(Component& c, std::string_view op);
    void cancelAllInvokes(Component& c) { invokes_.cancelAll(c); }
    bool isInvoking(const Component& c, std::string_view op) const;
    RoutineHandle startRoutine(Component& c, Routine r);
    void stopRoutine(Component& c, RoutineHandle h);
    void stopRoutines(Component& c);
    void componentEnabledChanged(Component& c);
    void objectActiveChanged(SceneObject& o);
    void componentAttached(Component& c);
    // Runs `fn` on every component of `obj` that is enabled and active and not destroyed,
    // in order (trigger and collision delivery).
    template <class F>
    void forEachLive(SceneObject& obj, F&& fn) {
        if (obj.dying_ || !obj.activeInHierarchy_) return;
        for (size_t i = 0; i < obj.components_.size(); ++i) {
            Component* c = obj.components_[i].get();
            if (c->live_ && !c->dying_) fn(*c);
        }
    }

  private:
    friend class Component;
    friend class SceneObject;
    friend class SceneManager;

    void runStarts();
    // The frame's walks over the components, each one bit of a slot's flags.
    static constexpr uint8_t kRunnable = 1;
    enum Walk : uint8_t {
        kWalkFixedUpdate = 1 << 1,
        kWalkUpdate = 1 << 2,
        kWalkAnimatorUpdate = 1 << 3,
        kWalkLateUpdate = 1 << 4,
        kWalkGui = 1 << 5,
    };
    // Calls `fn` on every runnable component that does not sit out `walk`.
    template <class F>
    void forEachRunnable(uint8_t walk, F&& fn);
    static constexpr int kWalks = 5;
    static int walkNumber(uint8_t walk) { return std::countr_zero(walk) - 1; }
    // Component `c` has nothing to do in `walk`: its class kept the empty callback.
    void sitOut(const Component& c, uint8_t walk) {
        if (c.created_ && c.index_ < components_.size() && components_[c.index_].c() == &c) {
            components_[c.index_].flags |= walk;
            noteRuns(c.index_);
        }
    }
    // Brings slot `i`'s bit in each walk's map in line with its flags.
    void noteRuns(size_t i);
    void endOfFrame();
    void propagateActive(SceneObject& o, bool parentActive);
    void collectFlagChanges(SceneObject& o, bool parentActive, std::vector<SceneObject*>& changed);
    void runActivationCallbacks(const std::vector<SceneObject*>& changed);
    void registerTree(SceneObject& root);
    void setLive(Component& c, bool live);
    void setRunnable(Component& c, bool on) {
        if (!c.created_) return;
        components_[c.index_].setRunnable(on);
        noteRuns(c.index_);
    }
    void createComponent(Component& c);
    void retire(Component& c);
    void dropDyingFromStartQueue();
    void markDying(SceneObject& o);
    void freeObject(SceneObject* o);
    void finishDestroys();
    void compactComponents();
    void destroyAllExceptSurvivors();
    SceneObject* newObject(std::string name, SceneObject* parent, bool detached);
    void registerObject(SceneObject& o);

    TypeRegistry* types_;
    std::unique_ptr<Clock> clock_;
    Random random_;
    Time time_;
    SceneManager scenes_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Audio> audio_;
    FramePhase phase_ = FramePhase::Idle;

    std::vector<std::unique_ptr<SceneObject>> owned_;  // every object, including detached builds
    std::vector<SceneObject*> objects_;                // objects in the scene, creation order
    // Created components in creation order, each with whether it gets per-frame calls (live,
    // started, not dying) and which of the frame's walks it sits out: a component whose class
    // kept the empty callback of a walk marks itself the first time it is called there (see
    // Component::sitOut). The walks go by runs_, the slots' bits, and call only the components
    // with something to do, in creation order.
    struct Slot {
        Component* ptr = nullptr;
        uint8_t flags = 0;  // kRunnable, and the walks (Walk) it sits out
        Slot() = default;
        Slot(Component* c, bool runnable) : ptr(c), flags(runnable ? kRunnable : 0) {}
        Component* c() const { return ptr; }
        bool runnable() const { return flags & kRunnable; }
        void setRunnable(bool on) {
            flags = static_cast<uint8_t>((flags & ~kRunnable) | (on ? kRunnable : 0));
        }
        // Runnable and not sitting out `walk`.
        bool runs(uint8_t walk) const { return (flags & (kRunnable | walk)) == kRunnable; }
    };
    std::vector<Slot> components_;
    // For each walk, one bit per slot of components_: the slot runs in that walk. The walks skip
    // 64 slots a word, so the many components of inactive objects (a scene holds every level)
    // and those with nothing to do cost a frame next to nothing.
    std::vector<uint64_t> runs_[kWalks];
    std::vector<Component*> startQueue_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    struct DelayedDestroy {
        double due;
        Ref<SceneObject> obj;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    InvokeQueue invokes_;
    RoutineScheduler routines_;
    bool slotsFreed_ = false;  // components_ has null slots to compact at the end of the frame
    uint64_t seq_ = 1;
    double fixedAccumulator_ = 0;
    int animators_ = 0;  // created animators; the animation phase is skipped at 0

    std::unordered_map<std::string, std::shared_ptr<Template>> templates_;
    std::function<std::shared_ptr<Template>(std::string_view)> templateLoader_;
    std::unordered_map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemOrder_;
    std::unique_ptr<FrameProfile> profile_;
};

}  // namespace tr
