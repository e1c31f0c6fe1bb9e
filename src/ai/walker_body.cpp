#include "ai/walker_body.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/kernel/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace tr::game {

namespace {

void collectHats(SceneObject& o, std::vector<SceneObject*>& out) {
    for (SceneObject* c : o.children()) {
        if (c->name() == kHatName) out.push_back(c);
        collectHats(*c, out);
    }
}

// The worn hat beside the loose one: the second child of the hat's parent.
SceneObject* wornHat(SceneObject& hat) {
    SceneObject* parent = hat.parent();
    return parent && parent->childCount() > 1 ? parent->child(1) : nullptr;
}

}  // namespace

std::vector<SceneObject*> hatsOf(SceneObject& character) {
    std::vector<SceneObject*> out;
    collectHats(character, out);
    return out;
}

void knockHatOff(SceneObject& character) {
    for (SceneObject* hat : hatsOf(character)) {
        if (SceneObject* worn = wornHat(*hat)) worn->setActive(false);
        // A hat may wear no body while on the head (the civilians' do not: their bodies would
        // be carried through every physics step); it gets one as it falls.
        if (auto* box = hat->getComponent<Collider>()) box->setEnabled(true);
        if (auto* rb = hat->getComponent<RigidBody>()) {
            rb->setEnabled(true);
            rb->setKinematic(false);
        }
    }
}

void putHatBack(SceneObject& character) {
    for (SceneObject* hat : hatsOf(character)) {
        if (SceneObject* worn = wornHat(*hat)) worn->setActive(true);
        if (auto* rb = hat->getComponent<RigidBody>()) rb->setKinematic(true);
        hat->transform().setLocalPosition({0, 0, 0});
        hat->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    }
}

bool liesOnBack(const glm::vec3& hips, const glm::vec3& leftUpperLeg,
                const glm::vec3& rightUpperLeg) {
    // Turning a onto +x about the vertical leaves b with z = (a.x b.z - a.z b.x) / |a|; the
    // body is on its back when that is negative.
    const glm::vec3 a = leftUpperLeg - hips;
    const glm::vec3 b = rightUpperLeg - hips;
    return a.z * b.x - a.x * b.z > 0;
}

bool liesOnBack(SceneObject& character) {
    SceneObject* h = character.findDescendant(kHipsBone);
    SceneObject* l = character.findDescendant(kLeftUpperLegBone);
    SceneObject* r = character.findDescendant(kRightUpperLegBone);
    if (!h || !l || !r) return false;
    return liesOnBack(h->transform().position(), l->transform().position(),
                      r->transform().position());
}

std::vector<RigidBody*> bodiesUnder(SceneObject& root) {
    return root.getComponentsInChildren<RigidBody>(true);
}

}  // namespace tr::game
