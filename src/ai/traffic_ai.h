#pragma once
// Road traffic: a wagon or rider that drives a closed route of nodes forever, counting rounds.
// It heads first for the node nearest to where it starts, then node after node, wrapping to
// node 0 after the last. docs/ai-movers.md.

#include <cstdint>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {
class NavMeshAgent;
}

namespace tr::game {

class TrafficAI : public Component {
  public:
    Ref<NavMeshAgent> nav;                      // the agent on the same object (its speed drives)
    std::vector<Ref<SceneObject>> currentNode;  // the route
    int32_t lap = 0;                            // completed rounds
    int32_t currentWaypoint = 0;                // index of the node driven to
    int32_t totalWaypointPassed = 0;            // nodes passed in all
    int32_t nextWaypointPassRadius = 40;        // metres: a node this close counts as passed
    Ref<SceneObject> car;                       // the visible body that is turned
    int32_t closeIndex = 0;                     // the nearest node at start

    // Picks the node nearest the car as the first to drive to.
    void ClosePoint();
    // One physics step of driving: steer for the current node, count it passed when near.
    void Navigation();
    // Replaces the route.
    void assignNode(const std::vector<Ref<SceneObject>>& waypoints);
    // Content's form: the route is `parent`'s children, in order.
    void assignNodeChildren(SceneObject* parent);

    void onStart() override;
    void onFixedUpdate() override;
    void onUpdate() override;

  private:
    SceneObject* node(int32_t i) const;
    SceneObject& body() const;  // the car, or this object when none is set
    bool warned_ = false;       // logged an empty route or a missing agent
    int32_t loggedNode_ = -1;   // the node last written to the log
};

}  // namespace tr::game
