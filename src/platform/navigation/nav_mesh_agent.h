#pragma once
// An agent that walks the navigation mesh to a destination, steering round other agents. It
// moves its object's transform every frame by the frame's scaled time (its origin at the mesh
// plus `baseOffset`) and turns it to face where it goes. Moving the transform from game code
// puts the agent at the nearest point of the mesh (its destination is kept).

#include <glm/glm.hpp>

#include "platform/kernel/component.h"

namespace tr {

namespace navigation_detail {
struct AgentRec;
struct Impl;
}  // namespace navigation_detail

class NavMeshAgent : public Component {
  public:
    float speed = 3.5f;          // top speed along the path, m/s
    float angularSpeed = 120;    // how fast the object turns to face its motion, degrees/s
    float acceleration = 8;      // m/s²
    float stoppingDistance = 0;  // the agent stops this close to its destination, metres
    float radius = 0.5f;         // for steering round other agents, metres
    float height = 2.0f;         // metres
    float baseOffset = 0;        // height of the object's origin above the mesh, metres
    // Steer round other agents. Off, the agent is taken as far from the player: stepped four
    // frames at a time, kept from walking through only the far agents it is stepped with.
    bool avoidOthers = true;
    bool updatePosition = true;  // move the transform
    bool updateRotation = true;  // turn the transform

    // Walks to the point of the mesh nearest `target` (within 50 m). False (after a log
    // line) when the agent is not on a mesh or no point of it is near `target`.
    bool setDestination(const glm::vec3& target);
    // The destination on the mesh (the last one set).
    glm::vec3 destination() const { return destination_; }
    bool hasPath() const;
    // True while the path to a new destination is still being searched.
    bool pathPending() const;
    // Metres left along the path; while the path is pending, the straight distance; 0
    // without a destination.
    float remainingDistance() const;

    // The agent's velocity, m/s; setting it overrides it for the next frame, after which the
    // agent steers from there.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    // The velocity it wants, steering round others included, m/s.
    glm::vec3 desiredVelocity() const;

    // A stopped agent stands still (at once) but keeps its destination; resume walks on.
    bool isStopped() const { return stopped_; }
    void setStopped(bool on);
    void stop() { setStopped(true); }
    void resume() { setStopped(false); }
    // Forgets the destination.
    void resetPath();

    // True when it stands on a navigation mesh.
    bool isOnNavMesh() const;
    // Puts the agent at the point of the mesh nearest `position` (within 2 m horizontally and
    // 4 m vertically), forgetting its destination. False when there is none.
    bool warp(const glm::vec3& position);

    void onEnable() override;
    void onDisable() override;

  private:
    friend struct navigation_detail::Impl;
    friend class Navigation;
    // The navigation system's insides, null when the world has none.
    navigation_detail::Impl* nav() const;
    navigation_detail::AgentRec* rec_ = nullptr;
    glm::vec3 destination_{0, 0, 0};
    bool hasDestination_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    bool warned_ = false;  // logged a refused destination
};

}  // namespace tr
