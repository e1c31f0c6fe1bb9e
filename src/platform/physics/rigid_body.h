#pragma once
// Rigid bodies: mass, drag, velocities, forces, a kinematic flag and frozen axes. A body moves
// its object's transform after each physics step; game code moving the transform moves the
// body (a dynamic body keeps its velocity). The body's shape is made of the colliders on its
// object and on children that have no body of their own. docs/physics.md holds the rules.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/kernel/component.h"

namespace tr {

namespace physics_detail {
struct BodyRec;
struct Impl;
}  // namespace physics_detail

// How addForce and addTorque treat their argument.
enum class ForceMode {
    Force,           // newtons (newton-metres), spread over the next physics step
    Acceleration,    // m/s² (rad/s²), over the next physics step, mass and inertia ignored
    Impulse,         // newton-seconds, applied at the next physics step
    VelocityChange,  // m/s (rad/s), at the next physics step, mass and inertia ignored
};

class RigidBody : public Component {
  public:
    float mass = 1.0f;          // kilograms (> 0)
    float drag = 0.0f;          // linear damping, 1/s: each step v *= 1 / (1 + drag * dt)
    float angularDrag = 0.05f;  // angular damping, 1/s, the same way
    bool useGravity = true;
    bool isKinematic = false;  // moved only by its transform; pushes dynamic bodies
    // Axes the simulation may not move along / turn about (world axes).
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

    // Linear velocity, m/s, world space.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    // Angular velocity, radians per second, world space.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);
    // |velocity|, m/s.
    float speed() const { return glm::length(velocity()); }

    void setKinematic(bool on) { isKinematic = on; }
    void setUseGravity(bool on) { useGravity = on; }
    void setFreezePosition(bool x, bool y, bool z);
    void setFreezeRotation(bool x, bool y, bool z);
    // Freezes or frees all three rotation axes.
    void setFreezeRotation(bool all) { setFreezeRotation(all, all, all); }

    // Forces and torques (world space) taken into account at the next physics step.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force plus the torque it makes about the body's origin.
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& point,
                            ForceMode mode = ForceMode::Force);

    // Moves the body to a world pose at the next physics step (a kinematic body sweeps there,
    // pushing what it meets; a dynamic one is placed there).
    void movePosition(const glm::vec3& position);
    void moveRotation(const glm::quat& rotation);

    // Stops all motion: velocity and angular velocity become zero.
    void stop();

    void onEnable() override;
    void onDisable() override;

  private:
    friend struct physics_detail::Impl;
    physics_detail::BodyRec* rec_ = nullptr;  // set while registered with the physics world
    // Values kept while the body is not in the physics world (and read before it joins).
    glm::vec3 velocity_{0, 0, 0};
    glm::vec3 angularVelocity_{0, 0, 0};
    // Accumulated until the next step, world space.
    glm::vec3 force_{0, 0, 0};         // N
    glm::vec3 torque_{0, 0, 0};        // N·m
    glm::vec3 impulse_{0, 0, 0};       // N·s
    glm::vec3 angImpulse_{0, 0, 0};    // N·m·s
    glm::vec3 accel_{0, 0, 0};         // m/s²
    glm::vec3 angAccel_{0, 0, 0};      // rad/s²
    glm::vec3 velChange_{0, 0, 0};     // m/s
    glm::vec3 angVelChange_{0, 0, 0};  // rad/s
    glm::vec3 moveTo_{0, 0, 0};
    glm::quat turnTo_{1, 0, 0, 0};
    bool hasMoveTo_ = false;
    bool hasTurnTo_ = false;
};

}  // namespace tr
