#pragma once
// Stand-in for the rider package's melee AI controller: a man on foot who walks between the
// waypoints of his waypoint area, waits a little at each, and, given a target, walks up to it
// and strikes it at arm's length. He has health of his own (the criminals' health watch reads
// it; a civilian's replacement hands the new one the level's waypoint area). The walking is
// the navigation agent on the same object when there is one, else a straight walk over the
// ground.

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"

namespace tr {

class Random;
class SceneObject;

// The places a melee AI walks between: the listed objects, or, with none listed, the area
// object's own children (so a level lays out its waypoints as children of one object).
class WaypointArea : public Component {
  public:
    std::vector<Ref<SceneObject>> waypoints;  // content; empty: the children

    // The waypoints' world positions, metres; gone ones left out.
    std::vector<glm::vec3> points() const;
    // A uniformly chosen waypoint's position; none when the area has none.
    std::optional<glm::vec3> randomPoint(Random& random) const;
};

class MeleeAiController : public Component {
  public:
    Ref<SceneObject> waypointArea;  // an object with a WaypointArea
    Ref<SceneObject> target;        // whom to fight; null: walk the waypoints
    // With no target, fight the active object with this tag once there is one ("Player": a
    // level's man who goes for the rider the scene made, whom its content cannot name).
    std::string targetTag;
    float maxHealth = 100;        // hit points
    float health = 100;           // current hit points, [0, maxHealth]
    float walkSpeed = 1.6f;       // m/s, without an agent (an agent keeps its own speed)
    float arriveDistance = 0.5f;  // a waypoint is reached this close, metres
    float waitTime = 2;           // seconds at a waypoint before the next one
    float attackRange = 1.5f;     // strikes the target this close, metres
    float attackDamage = 10;      // hit points a strike takes from a rider
    float attackInterval = 1.5f;  // seconds between strikes
    EventList onAttack;           // each strike, with the target
    EventList onDeath;            // once, when health reaches 0; with this object
    bool dead = false;            // reading
    int strikes = 0;              // reading

    // The area whose waypoints he walks; a new area starts a new walk at once.
    void SetWaypointArea(SceneObject* area);
    void SetTarget(SceneObject* who);
    // Adds `delta` hit points (negative hurts), kept in [0, maxHealth]; at 0 he dies, once.
    void ChangeHealth(float delta);
    // Back to full health, alive again.
    void ResetHealth();
    float currentHealth() const { return health; }
    // Where he is walking to, if anywhere.
    std::optional<glm::vec3> goal() const { return goal_; }

    void onStart() override;
    void onUpdate() override;

  private:
    void nextWaypoint();
    void walkTo(const glm::vec3& where, float dt);
    void standStill();

    std::optional<glm::vec3> goal_;
    float waited_ = 0;          // seconds waited at the reached waypoint
    float sinceStrike_ = 1e9f;  // seconds since the last strike
    bool warnedArea_ = false;   // logged an area without waypoints
};

class TypeRegistry;
// Registers the melee AI of men on foot (criminals, civilians) and the waypoint areas they walk
// with the names content uses; safe to call again.
void registerMeleeAiTypes(TypeRegistry& reg);

}  // namespace tr
