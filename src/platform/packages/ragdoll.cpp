#include "platform/packages/ragdoll.h"

#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/packages/rider_controller.h"
#include "platform/physics/rigid_body.h"

namespace tr {

std::vector<RigidBody*> Ragdoll::bodies() const {
    SceneObject* hips = object().findDescendant("Hips");
    if (!hips) return {};
    return hips->getComponentsInChildren<RigidBody>(true);
}

void Ragdoll::hold() {
    for (RigidBody* b : bodies())
        if (!b->isKinematic) b->setKinematic(true);
}

void Ragdoll::onCreate() {
    if (!object().findDescendant("Hips"))
        world().log().errorf("ragdoll on '{}' has no Hips object; there is nothing to let go",
                             object().path());
    if (!released) hold();
}

void Ragdoll::onStart() {
    if (releaseOnStart) Release();
}

void Ragdoll::onFixedUpdate() {
    if (!released) hold();  // alive: whatever the limbs were made, they follow the rider
}

void Ragdoll::ReleaseFrom(SceneObject* from) {
    // Set before the release, which reads it; on limbs already released, the new source changes
    // nothing.
    source = from;
    Release();
}

void Ragdoll::Release() {
    if (released) return;
    released = true;
    glm::vec3 v(0);
    // The rider component is asked first because, while he is mounted, it reports his horse's
    // velocity rather than that of his own kinematic body. No source leaves zero.
    if (SceneObject* s = source.get()) {
        if (auto* rider = s->getComponent<RiderController>())
            v = rider->velocity();
        else if (auto* b = s->getComponent<RigidBody>())
            v = b->velocity();
    }
    for (RigidBody* b : bodies()) {
        b->setKinematic(false);
        b->setVelocity(v);
    }
}

void registerRagdollTypes(TypeRegistry& reg) {
    reg.type<Ragdoll>("Ragdoll")
        .base<Component>()
        .field("releaseOnStart", &Ragdoll::releaseOnStart)
        .field("source", &Ragdoll::source)
        .field("released", &Ragdoll::released)
        .op("Release", &Ragdoll::Release)
        .op("ReleaseFrom", &Ragdoll::ReleaseFrom);
}

}  // namespace tr
