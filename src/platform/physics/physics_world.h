#pragma once
// The physics world of a World: rigid bodies, colliders, triggers, contacts, hinges and ray
// casts, on Bullet. Obtain it with world.getOrAddSystem<PhysicsWorld>(); the components add
// themselves when they are enabled.
//
// Each physics step (0.02 s of scaled time, after the per-physics-step calls):
//   1. bodies and colliders are brought up to date with their components and transforms (a
//      transform that moved since the last step moves its body or collider);
//   2. the simulation advances by exactly the step, in one sub-step;
//   3. dynamic bodies write their pose back to their transforms;
//   4. trigger exit, enter and stay, then collision enter, are delivered to the enabled
//      components of both objects (and of the rigid body's object when it is another one).
// With a time scale of 0 no step runs, so everything in the physics world stands still.

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/kernel/world.h"
#include "platform/physics/raycast.h"

namespace tr {

class Collider;
class RigidBody;
class HingeJoint;
namespace physics_detail {
struct Impl;
}

class PhysicsWorld : public WorldSystem {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world() const;

    // Gravity, m/s² (default 9.81 downwards).
    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);

    // The nearest collider the ray meets within `maxDistance` metres; `direction` need not be
    // unit length. Nothing for a zero direction or a negative distance.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = kRayUnlimited,
                                      TriggerHits triggers = TriggerHits::Ignore);
    // Every collider the ray meets within `maxDistance`, nearest first.
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kRayUnlimited,
                                       TriggerHits triggers = TriggerHits::Ignore);
    // Every collider overlapping a sphere (world centre, radius in metres), in no set order.
    std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius,
                                         TriggerHits triggers = TriggerHits::Ignore);

    // Makes `collider` and everything that moves with `body` no pair (no contact, no trigger
    // event), or a pair again with `ignore` false. Either way the collider's overlaps and
    // contacts end silently and are found afresh at the next step, as when its trigger flag
    // changes. Only a collider with no body or a trigger can ignore (a solid part of a body is
    // one shape with it). Forgotten when either leaves the physics world; nothing when either
    // is not in it.
    void ignoreCollision(Collider& collider, RigidBody& body, bool ignore = true);
    // Whether `collider` ignores `body` now.
    bool ignoresCollision(const Collider& collider, const RigidBody& body) const;

    // Counts, for tests and diagnostics.
    int bodyCount() const;
    int colliderCount() const;
    uint64_t stepCount() const;

    // --- WorldSystem ---
    void physicsStep(float dt) override;
    void objectFreed(SceneObject& obj) override;
    void destroysFinished() override;

    // --- used by the physics components when they are enabled and disabled ---
    void add(Collider& c);
    void remove(Collider& c);
    void add(RigidBody& b);
    void remove(RigidBody& b);
    void add(HingeJoint& h);
    void remove(HingeJoint& h);

  private:
    std::unique_ptr<physics_detail::Impl> impl_;
};

}  // namespace tr
