#pragma once
// The things that follow: a runaway horse (or another catchable) that the player catches by
// staying close until the HUD's catching bar fills and then leads home behind his horse
// (HorseThatFollows on a trigger zone under the animal, HorseToFollow on the player's side),
// a zone that runs events when the player's horse rides in (AiFollowerEnabler), and an object
// that glides after a leader at a fixed horizontal offset (BlendFollower). docs/ai-movers.md.

#include <glm/glm.hpp>

#include <string>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"

namespace tr {
class HorseAiDriver;
class RigidBody;
class Slider;
}  // namespace tr

namespace tr::game {

// The anchor on the player's side: where caught animals are tied and what they head for.
class HorseToFollow : public Component {
  public:
    // The anchor of this scene; set when it is created.
    static inline Ref<HorseToFollow> instance;
    static void resetInstance() { instance.reset(); }

    Ref<RigidBody> cableBody;   // the body the ropes of caught animals are fastened to
    Ref<SceneObject> myParent;  // the point caught animals head for (behind the player's horse)

    void onCreate() override;
};

class HorseThatFollows : public Component {
  public:
    std::string repetitiveMsg = "Go near of horse to catch  !";
    Ref<Component> cable;  // the rope to the player's horse (the cable package's component)
    Ref<HorseAiDriver> animalController;  // the animal's AI driver
    bool called = false;                  // caught and following
    bool callInfoMsg = true;              // repeat the hint while the animal is loose
    EventList enventsToInvoke;            // run at the moment of capture
    bool isRiderCableToo = false;         // a second rope from the rider as well
    Ref<Component> riderCable;            // that second rope
    bool startDecTimer = false;           // catching in progress
    bool horseCatched = false;            // caught
    bool isHorse = true;                  // the catchable is a horse (sets the bar's label)

    // Points the animal's driver at the anchor's follow point, once caught.
    void setTarget();
    // The repeating hint.
    void info();

    // The player's horse (a collider tagged "Horse") and the zone.
    void horseEntered();
    void horseStayed();
    void horseLeft();

    // Where the rope is fastened: link 1 of `rope` (a Cable) goes to `body`'s object, its other
    // end to `animal` unless the rope names one, and the rope is switched on. The driver keeps
    // the animal at the follow point; the rope holds it within its length when it falls behind.
    // No rope is nothing; anything else, or no body, is one error line.
    static void attachRopeToAnchor(Component* rope, RigidBody* body, SceneObject* animal = nullptr);

    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    Slider* bar() const;
    void showBar(bool on) const;
    void capture();
};

// Runs its events when the player's horse rides into the zone.
class AiFollowerEnabler : public Component {
  public:
    EventList eventsToInvokeWhenEnterINTrigger;

    void onTriggerEnter(Collider& other) override;
};

// Glides after `leader` at the horizontal offset it had before its first frame; its height
// never changes. Each frame closes `followSharpness` of the gap (a fixed share per frame).
class BlendFollower : public Component {
  public:
    Ref<SceneObject> leader;
    float followSharpness = 0.1f;
    glm::vec3 _followOffset{0, 0, 0};

    void onStart() override;
    void onLateUpdate() override;
};

}  // namespace tr::game
