// The content names, fields and operations of the physics components.

#include "platform/physics/physics_types.h"

#include "platform/kernel/scene_object.h"  // the component reference codec
#include "platform/kernel/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigid_body.h"

namespace tr {

// Builds the table through which content reaches physics components by name. Each chain opens a
// type under its content name, names its base, then ties field names to data members and operation
// names to methods. A field is bound to the member itself, while an operation goes through a
// method of the component. The strings are the names content uses, so renaming a C++ member leaves
// content valid as long as its string stays.
void registerPhysicsTypes(TypeRegistry& reg) {
    // FreezeRotation takes one bool, though the fields hold a flag for each axis. Its lambda
    // unpacks the value with std::get, which throws if the value holds another kind, so the
    // declared ValueKind::Bool and the bool read there must agree.
    reg.type<RigidBody>("RigidBody")
        .base<Component>()
        .field("mass", &RigidBody::mass)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("freezePositionX", &RigidBody::freezePositionX)
        .field("freezePositionY", &RigidBody::freezePositionY)
        .field("freezePositionZ", &RigidBody::freezePositionZ)
        .field("freezeRotationX", &RigidBody::freezeRotationX)
        .field("freezeRotationY", &RigidBody::freezeRotationY)
        .field("freezeRotationZ", &RigidBody::freezeRotationZ)
        .op("SetKinematic", &RigidBody::setKinematic)
        .op("SetUseGravity", &RigidBody::setUseGravity)
        .op("FreezeRotation", ValueKind::Bool,
            [](RigidBody& b, const Value& v) { b.setFreezeRotation(std::get<bool>(v)); })
        .op("Stop", &RigidBody::stop);

    // Registered ahead of the five shapes that name it as their base. What they share is listed
    // here once, and each shape adds only its own dimensions or geometry.
    reg.type<Collider>("Collider")
        .base<Component>()
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .op("SetTrigger", &Collider::setTrigger);
    reg.type<BoxCollider>("BoxCollider").base<Collider>().field("size", &BoxCollider::size);
    reg.type<SphereCollider>("SphereCollider")
        .base<Collider>()
        .field("radius", &SphereCollider::radius);
    // Its base is Collider, not SphereCollider, so radius is registered again for this type's own
    // member.
    reg.type<CapsuleCollider>("CapsuleCollider")
        .base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    reg.type<MeshCollider>("MeshCollider")
        .base<Collider>()
        .field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles);
    reg.type<PlaneCollider>("PlaneCollider").base<Collider>().field("size", &PlaneCollider::size);

    // Only the motor settings have operations; the anchor, axis, connected body and angle limits
    // are registered as fields alone.
    reg.type<HingeJoint>("HingeJoint")
        .base<Component>()
        .field("connectedBody", &HingeJoint::connectedBody)
        .field("anchor", &HingeJoint::anchor)
        .field("axis", &HingeJoint::axis)
        .field("useMotor", &HingeJoint::useMotor)
        .field("motorTargetVelocity", &HingeJoint::motorTargetVelocity)
        .field("motorForce", &HingeJoint::motorForce)
        .field("motorFreeSpin", &HingeJoint::motorFreeSpin)
        .field("useLimits", &HingeJoint::useLimits)
        .field("minAngle", &HingeJoint::minAngle)
        .field("maxAngle", &HingeJoint::maxAngle)
        .op("SetUseMotor", &HingeJoint::setUseMotor)
        .op("SetMotorTargetVelocity", &HingeJoint::setMotorTargetVelocity)
        .op("SetMotorForce", &HingeJoint::setMotorForce);
}

}  // namespace tr
