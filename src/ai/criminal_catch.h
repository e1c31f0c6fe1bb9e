#pragma once
// The bounty levels' criminals. Before he is caught a criminal walks the navigation mesh from
// goal to goal; caught (the level's wiring calls NowFollowPlayerPlayer, usually from his
// CriminalCatchZone), he is led on a rope behind the player's horse at a pace set by how far
// the horse's neck is ahead. Pulled more than 12 m behind he falls and is dragged as a
// ragdoll, losing 0.1 of his health a second while the horse moves; when the horse stands
// he gets up at his rope point and follows again. Arrows and bullets that reach his trigger
// hurt him as well. At zero health he dies and the level's game-over events run.
//
// CatchCriminal watches a criminal's health and logs it once it runs low; CriminalCatchZone is
// the trigger round a criminal that notices the horse riding close, and the jail's cell.
// docs/ai-criminals.md.

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui.h"

namespace tr {
class TouchButton;
}

namespace tr::game {

class MeleeAiController;

class EnemyCatchByPlayer : public Component {
  public:
    // Distances from the follow point that set the pace of a caught criminal, metres.
    static constexpr float kStandDistance = 2.5f;  // closer: he stands
    static constexpr float kWalkDistance = 4;      // closer: he walks slowly
    static constexpr float kFallDistance = 12;     // farther: he falls and is dragged
    static constexpr float kSlowSpeed = 1;         // m/s
    static constexpr float kSpeed = 3;             // m/s, wandering and keeping up
    static constexpr float kDragLossPerSecond = 0.1f;
    static constexpr float kHorseStoppedSpeed = 0.005f;  // m/s
    static constexpr float kFallenDrag = 3.8f;
    static constexpr float kHeldDrag = 1;
    static constexpr float kGoalLatchSeconds = 5;
    static constexpr float kNoHealthLeft = 1e-4f;  // health below this is none

    Ref<Image> healthImg;  // his health as a fill amount; none: kept here
    float healthDecreaseValue = 0.1f;
    float dist = 0;  // last distance to the follow point
    Ref<NavMeshAgent> navMesh;
    Ref<SceneObject> Hips;    // root of the ragdoll's bodies
    Ref<SceneObject> player;  // the follow point: the "Neck" of the player's horse
    Ref<Animator> myAnim;
    std::vector<Ref<RigidBody>> rbs;  // every body under Hips
    EventList eventsToInvokeWhenDie;  // he falls, and he dies
    EventList eventsToInvokeWhenGameOver;
    bool isDead = false;
    bool iAmCatched = false;
    bool isHanging = false;
    Ref<SceneObject> ropePoint;  // where he is put back on his feet
    bool assignDestAtStart = true;
    Ref<RigidBody> thisRb;  // the player's horse
    bool assignedDes = false;

    // The capture: he follows the horse from now on, and his health bar shows.
    void NowFollowPlayerPlayer();
    void assignDestionManual();
    void setAssignDest() { assignedDes = false; }
    void decreaseHealth(float val);
    // Gets up after `time` seconds (a routine), following again 1 s later.
    void setAiBackToNormal(float time);
    void resetHat();
    bool CheckIfLieOnBack();

    float health() const;

    void onStart() override;
    void onUpdate() override;
    void onAnimatorUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;

  private:
    Routine backToNormal(float time);
    void fall();
    void setHealth(float h);
    void holdBodies(bool held, float drag);
    float health_ = 1;
    // The bodies' local poses as the animation holds them, given back when he gets up.
    std::vector<std::pair<glm::vec3, glm::quat>> heldPoses_;
};

// Logs a criminal's health every frame it is below 30, once asked to watch.
class CatchCriminal : public Component {
  public:
    static constexpr float kLowHealth = 30;
    Ref<MeleeAiController> vc;
    bool startCheckingHealth = false;

    void startChecking() { startCheckingHealth = true; }
    void onUpdate() override;
};

// A trigger that notices, once, the first thing tagged `noticeTag` coming in (a collider on
// it, or on a body of it): in a jail cell, the criminal led in. With a `key` it notices only
// when that key goes down, or an on-screen TouchButton on that key is tapped, while the
// tagged thing is inside: round a criminal, the rope thrown from the horse riding close (the
// level wires the capture to it); `onNear` runs each time the tagged thing comes in before
// that, to tell the player he may throw.
class CriminalCatchZone : public Component {
  public:
    std::string noticeTag = "Horse";
    std::string key;  // empty: noticed on coming in
    EventList onNoticed;
    EventList onNear;
    bool called = false;

    // Whether the tagged thing was inside at the latest physics step.
    bool holdsTagged() const;

    void onUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    bool tagged(const Collider& other) const;
    void notice();
    // The step time of the last enter or stay of the tagged thing; a silent end (its collider
    // switched off or destroyed) brings no exit, only no more stays.
    double seenAt_ = -1;
    bool inside_ = false;
    // The on-screen buttons on the key, looked for when the tagged thing comes in (not every
    // frame: a scene has thousands of objects), and their taps counted since; -1 outside.
    std::vector<Ref<TouchButton>> buttons_;
    int buttonPresses_ = -1;
    int countButtonPresses() const;
};

}  // namespace tr::game
