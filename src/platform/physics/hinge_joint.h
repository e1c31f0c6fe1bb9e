#pragma once
// A hinge: the body on this object turns about one axis through an anchor, relative to another
// body or to the world. An optional motor drives it towards a target angular velocity.

#include <glm/glm.hpp>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {

class RigidBody;
namespace physics_detail {
struct HingeRec;
struct Impl;
}  // namespace physics_detail

class HingeJoint : public Component {
  public:
    Ref<RigidBody> connectedBody;  // null: hinged to the world
    glm::vec3 anchor{0, 0, 0};     // pivot in this object's local space, metres
    glm::vec3 axis{1, 0, 0};       // hinge axis in this object's local space
    bool useMotor = false;
    float motorTargetVelocity = 0;  // degrees per second about the axis
    float motorForce = 0;           // most torque the motor may use, newton-metres
    bool motorFreeSpin = false;     // the motor only speeds the hinge up, never brakes it
    bool useLimits = false;
    float minAngle = -45;  // degrees, with useLimits
    float maxAngle = 45;   // degrees, with useLimits

    void setUseMotor(bool on) { useMotor = on; }
    void setMotorTargetVelocity(float degreesPerSecond) { motorTargetVelocity = degreesPerSecond; }
    void setMotorForce(float newtonMetres) { motorForce = newtonMetres; }

    // The hinge's angle in degrees, in [-180, 180]; 0 where it was made. 0 when not working.
    float angle() const;
    // The hinge's angular velocity about its axis, degrees per second.
    float velocity() const;
    // True while the hinge holds its bodies (both are in the physics world).
    bool isWorking() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend struct physics_detail::Impl;
    physics_detail::HingeRec* rec_ = nullptr;
};

}  // namespace tr
