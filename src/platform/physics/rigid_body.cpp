/*
 * Keeps what game code asks of a rigid body until the physics world takes it up. Forces, torques
 * and pose targets are only stored here, for the next step to use, while velocities also go
 * straight to the Bullet body if there is one. `rec_` links the component to that body: enabling
 * registers the component with the PhysicsWorld, and without a record the getters answer from the
 * stored values.
 */
#include "platform/physics/rigid_body.h"

#include "platform/kernel/world.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace tr {

using physics_detail::bt;
using physics_detail::gl;

void RigidBody::onEnable() {
    world().getOrAddSystem<PhysicsWorld>().add(*this);
}

void RigidBody::onDisable() {
    if (rec_) rec_->impl->removeBody(*this);
}

glm::vec3 RigidBody::velocity() const {
    return rec_ && rec_->body ? gl(rec_->body->getLinearVelocity()) : velocity_;
}

// The value is stored even when the body is kinematic or not registered; only a registered dynamic
// body receives it at once.
void RigidBody::setVelocity(const glm::vec3& v) {
    velocity_ = v;
    if (rec_ && rec_->body && !isKinematic) {
        rec_->body->setLinearVelocity(bt(v));
        // Bullet does not move a sleeping body, so without waking it the new velocity would have
        // no effect.
        rec_->body->activate(true);
    }
}

glm::vec3 RigidBody::angularVelocity() const {
    return rec_ && rec_->body ? gl(rec_->body->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
    angularVelocity_ = w;
    if (rec_ && rec_->body && !isKinematic) {
        rec_->body->setAngularVelocity(bt(w));
        rec_->body->activate(true);
    }
}

void RigidBody::setFreezePosition(bool x, bool y, bool z) {
    freezePositionX = x;
    freezePositionY = y;
    freezePositionZ = z;
}

void RigidBody::setFreezeRotation(bool x, bool y, bool z) {
    freezeRotationX = x;
    freezeRotationY = y;
    freezeRotationZ = z;
}

void RigidBody::addForce(const glm::vec3& f, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            force_ += f;
            break;
        case ForceMode::Acceleration:
            accel_ += f;
            break;
        case ForceMode::Impulse:
            impulse_ += f;
            break;
        case ForceMode::VelocityChange:
            velChange_ += f;
            break;
    }
}

void RigidBody::addTorque(const glm::vec3& t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            torque_ += t;
            break;
        case ForceMode::Acceleration:
            angAccel_ += t;
            break;
        case ForceMode::Impulse:
            angImpulse_ += t;
            break;
        case ForceMode::VelocityChange:
            angVelChange_ += t;
            break;
    }
}

void RigidBody::addForceAtPosition(const glm::vec3& f, const glm::vec3& point, ForceMode mode) {
    addForce(f, mode);
    // The lever arm starts at the transform's position: a force (0, 10, 0) applied 2 m along x
    // adds the torque (0, 0, 20).
    addTorque(glm::cross(point - transform().position(), f), mode);
}

void RigidBody::movePosition(const glm::vec3& p) {
    // Only the last target set before a step counts; unlike forces, targets do not add up.
    moveTo_ = p;
    hasMoveTo_ = true;
}

void RigidBody::moveRotation(const glm::quat& q) {
    turnTo_ = glm::normalize(q);
    hasTurnTo_ = true;
}

void RigidBody::stop() {
    // Pending pushes are cleared as well, or the next step would set the body moving again.
    force_ = torque_ = impulse_ = angImpulse_ = glm::vec3(0);
    accel_ = angAccel_ = velChange_ = angVelChange_ = glm::vec3(0);
    setVelocity(glm::vec3(0));
    setAngularVelocity(glm::vec3(0));
}

}  // namespace tr
