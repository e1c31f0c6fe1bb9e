/*
 * Copies the weapon flag to the animator each frame, while Fire is written only on request and
 * keeps its value in between. A missing Animator is logged at start and skipped afterwards.
 */
#include "rider/fire_handler.h"

#include "platform/animator.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr::game {

void FireHandler::onStart() {
    if (!getComponent<Animator>())
        world().log().errorf("fire handler on '{}': the object has no Animator to feed",
                             object().path());
}

void FireHandler::onUpdate() {
    if (Animator* a = getComponent<Animator>()) a->setBool("weapon", weaponb);
}

void FireHandler::SetFire() {
    if (Animator* a = getComponent<Animator>()) a->setBool("Fire", true);
}

void FireHandler::ResetFire() {
    if (Animator* a = getComponent<Animator>()) a->setBool("Fire", false);
}

}  // namespace tr::game
