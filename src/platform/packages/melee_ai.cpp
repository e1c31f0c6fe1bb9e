/*
 * Drives a walking fighter through one per-frame decision in onUpdate: a target is chased and
 * struck, and without one he walks to a random waypoint, waits there and draws another. goal_
 * holds the waypoint being walked to; while it is empty and there is no target, he stands.
 * Movement goes through walkTo and standStill, which use an enabled NavMeshAgent on the same
 * object or else move the transform directly. Once health reaches 0, the dead flag stops the
 * per-frame decisions until ResetHealth clears it.
 */
#include "platform/packages/melee_ai.h"

#include <algorithm>

#include "platform/kernel/log.h"
#include "platform/kernel/random.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/transform.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/packages/damage_receiver.h"
#include "platform/packages/rider_controller.h"

namespace tr {

namespace {

// Distance on the ground plane: a waypoint on a post or a rider in the saddle counts where
// he stands.
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

// The children serve only when the list itself is empty. A list whose objects are all gone gives
// no points and does not fall back to the children.
std::vector<glm::vec3> WaypointArea::points() const {
    std::vector<glm::vec3> out;
    if (waypoints.empty()) {
        for (const SceneObject* c : object().children()) out.push_back(c->transform().position());
        return out;
    }
    for (const auto& w : waypoints)
        if (w) out.push_back(w->transform().position());
    return out;
}

std::optional<glm::vec3> WaypointArea::randomPoint(Random& random) const {
    const auto all = points();
    if (all.empty()) return std::nullopt;
    return all[static_cast<size_t>(random.range(0, static_cast<int>(all.size())))];
}

// Clearing warnedArea_ lets the new area log its own lack of waypoints. During a fight no waypoint
// is picked here; SetTarget(nullptr) picks one later.
void MeleeAiController::SetWaypointArea(SceneObject* area) {
    waypointArea = area;
    warnedArea_ = false;
    goal_.reset();
    if (isActiveAndEnabled() && !target) nextWaypoint();
}

// Clearing the target draws a fresh waypoint and does not resume the old goal. With targetTag set,
// the next onUpdate of a living man searches by tag again, so he may go straight back to fighting.
void MeleeAiController::SetTarget(SceneObject* who) {
    target = who;
    if (!who) nextWaypoint();
}

// With health 5, a delta of -10 clamps to 0 and he dies. The dead flag is set before onDeath is
// raised, so a listener that calls ChangeHealth again returns at once and cannot raise a second
// death. The agent must be stopped here because onUpdate does nothing for a dead man.
void MeleeAiController::ChangeHealth(float delta) {
    if (dead) return;
    health = std::clamp(health + delta, 0.0f, maxHealth);
    if (health > 0) return;
    dead = true;
    standStill();
    goal_.reset();
    onDeath.invokeWith(Ref<SceneObject>(&object()));
}

void MeleeAiController::ResetHealth() {
    health = maxHealth;
    dead = false;
}

void MeleeAiController::onStart() {
    health = std::clamp(health, 0.0f, maxHealth);
    nextWaypoint();
}

// The draw does not exclude the waypoint he is standing at, so he may get the same one again and
// wait there for another waitTime.
void MeleeAiController::nextWaypoint() {
    waited_ = 0;
    goal_.reset();
    if (!waypointArea) return;  // no area: he stands where he is
    const auto* area = waypointArea->getComponent<WaypointArea>();
    std::optional<glm::vec3> p = area ? area->randomPoint(world().random()) : std::nullopt;
    if (!p) {
        if (!warnedArea_)
            world().log().errorf("melee AI {}: the waypoint area {} has no waypoints; he stands",
                                 object().path(), waypointArea->path());
        warnedArea_ = true;
        return;
    }
    goal_ = p;
    if (auto* agent = getComponent<NavMeshAgent>(); agent && agent->isActiveAndEnabled()) {
        agent->resume();
        agent->setDestination(*p);
    }
}

// Called every frame while he walks. The agent gets a new destination only when it lies more than
// 0.5 m from the current one, so a slowly moving target does not cause a new request each frame.
// Without an agent the step keeps his height and is capped at the remaining distance: at 1.6 m/s
// and a dt of 0.02 s he moves 0.032 m, or less if he is closer.
void MeleeAiController::walkTo(const glm::vec3& where, float dt) {
    if (auto* agent = getComponent<NavMeshAgent>(); agent && agent->isActiveAndEnabled()) {
        agent->resume();
        if (glm::distance(agent->destination(), where) > 0.5f) agent->setDestination(where);
        return;
    }
    Transform& t = transform();
    glm::vec3 to = where - t.position();
    to.y = 0;
    const float len = glm::length(to);
    // Avoids dividing by a zero length when he already stands on the point.
    if (len < 1e-4f) return;
    const glm::vec3 dir = to / len;
    t.setPosition(t.position() + dir * std::min(len, walkSpeed * dt));
    t.setRotation(math::lookRotation(dir));
}

// Only an agent needs stopping, since the direct walk moves him only inside walkTo. Both walkTo
// and nextWaypoint resume the agent afterwards.
void MeleeAiController::standStill() {
    if (auto* agent = getComponent<NavMeshAgent>(); agent && agent->isActiveAndEnabled()) {
        agent->setVelocity({0, 0, 0});
        agent->stop();
    }
}

void MeleeAiController::onUpdate() {
    if (dead) return;
    const float dt = world().time().deltaTime;
    sinceStrike_ += dt;
    const glm::vec3 here = transform().position();
    if (!target && !targetTag.empty()) target = world().findWithTag(targetTag);
    if (SceneObject* foe = target.get()) {
        const glm::vec3 there = foe->transform().position();
        if (flatDistance(here, there) > attackRange) {
            walkTo(there, dt);
            return;
        }
        standStill();
        // The timer also runs while he walks and starts at a huge value, so the first strike lands
        // as soon as he is in range. After that, strikes are at least attackInterval apart.
        if (sinceStrike_ < attackInterval) return;
        sinceStrike_ = 0;
        ++strikes;
        // The rider is tried first, so a foe with both components is hurt once. The rider takes a
        // negative health change, the receiver a positive damage amount. With neither, the strike
        // still counts and onAttack still fires.
        if (auto* rider = foe->getComponentInParent<RiderController>())
            rider->ChangeHealth(-attackDamage);
        else if (auto* receiver = foe->getComponentInParent<DamageReceiver>())
            receiver->TakeDamage(attackDamage);
        onAttack.invokeWith(Ref<SceneObject>(foe));
        return;
    }
    if (!goal_) return;
    bool reached = flatDistance(here, *goal_) <= arriveDistance;
    // With an agent the goal is the mesh point nearest the waypoint, which may lie further
    // off than the arrival distance: the agent's own arrival counts too.
    if (auto* agent = getComponent<NavMeshAgent>(); agent && agent->isActiveAndEnabled())
        reached =
            reached || (!agent->pathPending() && agent->remainingDistance() <= arriveDistance);
    if (!reached) {
        walkTo(*goal_, dt);
        return;
    }
    // waited_ grows only on frames when the goal is reached, and nextWaypoint resets it. With
    // waitTime 2 and frames of 0.5 s, he leaves on the fourth frame.
    standStill();
    waited_ += dt;
    if (waited_ >= waitTime) nextWaypoint();
}

void registerMeleeAiTypes(TypeRegistry& reg) {
    reg.type<WaypointArea>("WaypointArea")
        .base<Component>()
        .field("waypoints", &WaypointArea::waypoints);
    // Content knows this class as "MeleeAi", not by its C++ name.
    reg.type<MeleeAiController>("MeleeAi")
        .base<Component>()
        .field("waypointArea", &MeleeAiController::waypointArea)
        .field("target", &MeleeAiController::target)
        .field("targetTag", &MeleeAiController::targetTag)
        .field("maxHealth", &MeleeAiController::maxHealth)
        .field("health", &MeleeAiController::health)
        .field("walkSpeed", &MeleeAiController::walkSpeed)
        .field("arriveDistance", &MeleeAiController::arriveDistance)
        .field("waitTime", &MeleeAiController::waitTime)
        .field("attackRange", &MeleeAiController::attackRange)
        .field("attackDamage", &MeleeAiController::attackDamage)
        .field("attackInterval", &MeleeAiController::attackInterval)
        .field("onAttack", &MeleeAiController::onAttack)
        .field("onDeath", &MeleeAiController::onDeath)
        .field("dead", &MeleeAiController::dead)
        .field("strikes", &MeleeAiController::strikes)
        .op("SetWaypointArea", &MeleeAiController::SetWaypointArea)
        .op("SetTarget", &MeleeAiController::SetTarget)
        .op("ChangeHealth", &MeleeAiController::ChangeHealth)
        .op("ResetHealth", &MeleeAiController::ResetHealth);
}

}  // namespace tr
