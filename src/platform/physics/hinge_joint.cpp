/*
 * Registers the hinge with the physics world and reads its state from the Bullet constraint behind
 * rec_; without one, angle and velocity are 0.
 */
#include "platform/physics/hinge_joint.h"

#include "platform/kernel/world.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace tr {

void HingeJoint::onEnable() {
    world().getOrAddSystem<PhysicsWorld>().add(*this);
}

void HingeJoint::onDisable() {
    if (auto* p = world().system<PhysicsWorld>()) p->remove(*this);
}

bool HingeJoint::isWorking() const {
    return rec_ && rec_->constraint;
}

float HingeJoint::angle() const {
    if (!isWorking()) return 0;
    return glm::degrees(static_cast<float>(rec_->constraint->getHingeAngle()));
}

float HingeJoint::velocity() const {
    if (!isWorking()) return 0;
    const btHingeConstraint& c = *rec_->constraint;
    const btRigidBody& a = c.getRigidBodyA();
    const btRigidBody& b = c.getRigidBodyB();
    // Bullet keeps the hinge axis in the frame's z column. Projecting the relative spin onto it
    // drops other rotation: A at 3 rad/s and B at 1 give about 115 degrees per second.
    btVector3 axis = a.getWorldTransform().getBasis() * c.getAFrame().getBasis().getColumn(2);
    btVector3 rel = a.getAngularVelocity() - b.getAngularVelocity();
    return glm::degrees(static_cast<float>(rel.dot(axis)));
}

}  // namespace tr
