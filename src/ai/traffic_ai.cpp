/*
 * Drives an object round a list of nodes, one physics step at a time. onStart picks the nearest
 * node, then each onFixedUpdate call runs Navigation(), which steers by the navigation agent when
 * it is on a mesh and moves the transform directly when it is not, then tests whether the node is
 * near enough to move on to the next. currentWaypoint is the shared state: ClosePoint() and
 * assignNode() set it, Navigation() advances it and onUpdate reads it to turn the car.
 */
#include "ai/traffic_ai.h"

#include <cmath>

#include "level/game_controller.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/time.h"
#include "platform/kernel/transform.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace tr::game {

SceneObject* TrafficAI::node(int32_t i) const {
    if (i < 0 || i >= static_cast<int32_t>(currentNode.size())) return nullptr;
    return currentNode[static_cast<size_t>(i)].get();
}

SceneObject& TrafficAI::body() const {
    SceneObject* c = car.get();
    return c ? *c : object();
}

void TrafficAI::ClosePoint() {
    const glm::vec3 here = body().transform().position();
    float best = 1e10f;
    for (size_t i = 0; i < currentNode.size(); ++i) {
        SceneObject* n = currentNode[i].get();
        if (!n) continue;
        const float d = glm::distance(here, n->transform().position());
        if (d < best) {  // on a tie the earlier node stays
            best = d;
            closeIndex = static_cast<int32_t>(i);
        }
    }
    // With no node found closeIndex keeps its earlier value, 0 at first.
    currentWaypoint = closeIndex;
}

void TrafficAI::assignNode(const std::vector<Ref<SceneObject>>& waypoints) {
    currentNode = waypoints;
    // The index is kept when it still fits: 3 stays 3 on a five-node route, 7 becomes 0. The
    // nearest node is not looked up again.
    if (currentWaypoint >= static_cast<int32_t>(currentNode.size())) currentWaypoint = 0;
    warned_ = false;
}

void TrafficAI::assignNodeChildren(SceneObject* parent) {
    std::vector<Ref<SceneObject>> route;
    if (parent)
        for (int i = 0; i < parent->childCount(); ++i) route.emplace_back(parent->child(i));
    assignNode(route);
}

void TrafficAI::onStart() {
    if (!nav) nav = getComponent<NavMeshAgent>();
    ClosePoint();
}

void TrafficAI::Navigation() {
    SceneObject* target = node(currentWaypoint);
    NavMeshAgent* agent = nav.get();
    if (!target || !agent) {
        // Logged once, since this runs every physics step; assignNode() re-arms it.
        if (!warned_)
            world().log().errorf(
                "traffic '{}': {}", object().name(),
                agent ? "the route has no node to drive to" : "no navigation agent to drive with");
        warned_ = true;
        return;
    }
    if (!agent->enabled()) agent->setEnabled(true);
    // Beyond 60 m of the rider no one sees a cart pass close to another: the crowd steps it
    // coarsely, as it does the town's walkers.
    if (const GameController* gc = GameController::instance.get())
        if (const SceneObject* rider = gc->rider.get())
            agent->avoidOthers =
                glm::distance(transform().position(), rider->transform().position()) < 60.0f;
    const glm::vec3 goal = target->transform().position();
    if (agent->isOnNavMesh()) {
        // A new path only when the goal changed: the agent keeps steering for the old one.
        if (!agent->hasPath() || glm::distance(agent->destination(), goal) > 0.5f)
            agent->setDestination(goal);
    } else {
        // Off any mesh (open country with no mesh built) the car drives straight at the
        // agent's speed and turns to face where it goes.
        Transform& t = transform();
        const glm::vec3 here = t.position();
        glm::vec3 flat{goal.x - here.x, 0, goal.z - here.z};
        const float dt = world().time().deltaTime;
        // Height is kept: only x and z move toward the goal, by at most speed times dt, so 5 m/s
        // over 0.02 s gives 0.1 m.
        t.setPosition(math::moveTowards(here, {goal.x, here.y, goal.z}, agent->speed * dt));
        // Right at the goal there is no direction to face, so the turn is skipped.
        if (glm::dot(flat, flat) > 1e-8f)
            t.setRotation(math::rotateTowards(t.rotation(), math::lookRotation(flat),
                                              agent->angularSpeed * dt));
    }
    if (loggedNode_ != currentWaypoint) {
        world().log().infof("traffic '{}': driving to node {} '{}'", object().name(),
                            currentWaypoint, target->name());
        loggedNode_ = currentWaypoint;
    }
    Transform& bt = body().transform();
    // The node is taken at the body's height, so one far above or below the road still counts as
    // passed by its horizontal distance.
    const glm::vec3 local = bt.inverseTransformPoint({goal.x, bt.position().y, goal.z});
    if (glm::length(local) < static_cast<float>(nextWaypointPassRadius)) {
        ++currentWaypoint;
        ++totalWaypointPassed;
        // On a five-node route index 4 becomes 5 and wraps to 0 with one more lap. A start at node
        // 3 counts its first lap after two nodes.
        if (currentWaypoint >= static_cast<int32_t>(currentNode.size())) {
            ++lap;
            currentWaypoint = 0;
        }
    }
}

void TrafficAI::onFixedUpdate() {
    Navigation();
}

void TrafficAI::onUpdate() {
    SceneObject* c = car.get();
    SceneObject* target = node(currentWaypoint);
    if (!c || !target) return;
    c->transform().setRotation(math::rotateTowards(
        transform().rotation(), target->transform().rotation(), 5 * world().time().deltaTime));
}

}  // namespace tr::game
