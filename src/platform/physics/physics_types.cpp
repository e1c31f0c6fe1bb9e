// The content names, fields and operations of the physics and navigation components.

#include "platform/physics/physics_types.h"

#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/platform_types.h"

namespace tr {

namespace {

void registerPhysics(TypeRegistry& reg) {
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

    reg.type<Collider>("Collider")
        .base<Component>()
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .op("SetTrigger", &Collider::setTrigger);
    reg.type<BoxCollider>("BoxCollider").base<Collider>().field("size", &BoxCollider::size);
    reg.type<SphereCollider>("SphereCollider")
        .base<Collider>()
        .field("radius", &SphereCollider::radius);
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

void registerNavigation(TypeRegistry& reg) {
    reg.type<NavMeshSurface>("NavMeshSurface")
        .base<Component>()
        .field("center", &NavMeshSurface::center)
        .field("size", &NavMeshSurface::size)
        .op("BuildNavMesh", &NavMeshSurface::buildNavMesh);
    reg.type<NavMeshObstacle>("NavMeshObstacle")
        .base<Component>()
        .field("shape", &NavMeshObstacle::shape)
        .field("center", &NavMeshObstacle::center)
        .field("size", &NavMeshObstacle::size)
        .field("radius", &NavMeshObstacle::radius)
        .field("height", &NavMeshObstacle::height);
    reg.type<NavMeshAgent>("NavMeshAgent")
        .base<Component>()
        .field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("avoidOthers", &NavMeshAgent::avoidOthers)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .op("SetDestination", ValueKind::Object,
            [](NavMeshAgent& a, const Value& v) {
                // Walks to an object's position; no object is a bad call, logged.
                SceneObject* target = std::get<Ref<SceneObject>>(v).get();
                if (!target) {
                    a.world().log().errorf("NavMeshAgent on '{}': SetDestination needs an object",
                                           a.object().path());
                    return;
                }
                a.setDestination(target->transform().position());
            })
        .op("SetSpeed", ValueKind::Float,
            [](NavMeshAgent& a, const Value& v) {
                a.speed = std::holds_alternative<int>(v) ? static_cast<float>(std::get<int>(v))
                                                         : std::get<float>(v);
            })
        .op("Warp", ValueKind::Object,
            [](NavMeshAgent& a, const Value& v) {
                if (SceneObject* target = std::get<Ref<SceneObject>>(v).get())
                    a.warp(target->transform().position());
            })
        .op("Stop", &NavMeshAgent::stop)
        .op("Resume", &NavMeshAgent::resume)
        .op("ResetPath", &NavMeshAgent::resetPath);
}

}  // namespace

void registerPhysicsTypes(TypeRegistry& reg) {
    registerPlatformTypes(reg);
    registerPhysics(reg);
    registerNavigation(reg);
}

}  // namespace tr
