#pragma once
// Components: behaviour attached to a scene object. The engine calls the virtual callbacks
// below in the order docs/engine.md describes; game classes override what they need.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/ref.h"
#include "platform/kernel/routine.h"
#include "platform/kernel/type_registry.h"

namespace tr {

class SceneObject;
class Transform;
class World;
class Log;
class Collider;
struct Collision;

class Component : public Referenceable {
  public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;

    // The component's own flag; callbacks run only while it is enabled and its object is
    // active in the hierarchy.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    // True once a destroy of this component or its object has been asked for.
    bool destroyed() const { return dying_; }

    // Name of the registered type ("GameController"), else the C++ name.
    std::string typeName() const;
    const TypeInfo* typeInfo() const;

    template <class T>
    T* getComponent() const;

    // --- callbacks ---
    virtual void onCreate() {}   // once, when first active in the hierarchy
    virtual void onEnable() {}   // each time it becomes enabled and active
    virtual void onDisable() {}  // each time it stops being so, and before destruction
    virtual void onStart() {}    // once, before the first per-frame call
    // The per-frame callbacks: a class that keeps one of these empty is left out of that walk
    // of the frame after its first call there (an override that has nothing to do some frames
    // is still called every frame).
    virtual void onUpdate();          // every frame
    virtual void onFixedUpdate();     // every physics step (0.02 s of scaled time)
    virtual void onAnimatorUpdate();  // every frame after routines, if the object has an enabled
                                      // animator
    virtual void onLateUpdate();      // every frame after all updates
    virtual void onGui();             // the immediate-mode GUI pass
    virtual void onDestroy() {}       // when a destroy takes effect
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}

    // --- delayed and repeating calls of this component's operations, by name ---
    // Calls operation `op` (no argument) after `delay` seconds of scaled time.
    void invoke(std::string_view op, float delay);
    // Calls `op` after `delay`, then every `rate` seconds (rate > 0).
    void invokeRepeating(std::string_view op, float delay, float rate);
    // Cancels every pending delayed and repeating call of this component.
    void cancelInvoke();
    // Cancels the pending calls of one operation.
    void cancelInvoke(std::string_view op);
    bool isInvoking(std::string_view op) const;
    bool isInvoking() const;

    // --- routines ---
    // Starts a routine owned by this component; runs it up to its first wait. Refused (with a
    // log line) when the object is inactive.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle h);
    void stopAllRoutines();

  protected:
    // What the world must know of a component without asking its C++ type: an animator makes
    // the world run its animation phase.
    enum class Kind : uint8_t { Behaviour, Animator };
    explicit Component(Kind kind) : kind_(kind) {}

  private:
    friend class World;
    // Called by the empty callbacks: this component has nothing to do in the world's `walk`.
    void sitOut(uint8_t walk) const;
    friend class SceneObject;
    friend class InvokeQueue;
    friend class RoutineScheduler;

    SceneObject* object_ = nullptr;
    mutable const TypeInfo* type_ = nullptr;
    uint64_t seq_ = 0;              // creation order
    uint32_t invokeSlot_ = 0;       // the invoke queue's slot for this component; 0 for none
    uint32_t runningRoutines_ = 0;  // started and not stopped
    uint32_t index_ = 0;            // place in the world's component list, once created
    Kind kind_ = Kind::Behaviour;
    bool enabled_ = true;
    bool created_ = false;  // onCreate ran
    bool live_ = false;     // onEnable ran and onDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;  // in the world's list of component destroys
    bool dying_ = false;
};

}  // namespace tr
