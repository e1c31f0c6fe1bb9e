#include "ai/civilian_respawn.h"

#include <string>

#include "ai/civilian_melee_ai.h"
#include "level/game_controller.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr::game {

void MakeItAliveAgain::onUpdate() {
    if (!checking) return;
    const GameController* gc = GameController::instance.get();
    const SceneObject* rider = gc ? gc->rider.get() : nullptr;
    const SceneObject* civilian = object().parent();
    if (!rider || !civilian) return;
    if (glm::distance(civilian->transform().position(), rider->transform().position()) <=
        kReplaceDistance)
        return;
    checking = false;
    createNewOneAndDestroyThisOne();
}

SceneObject* MakeItAliveAgain::replaceCivilian() {
    const std::string name = "Civilian" + std::to_string(world().random().range(0, kTemplates));
    const Template* t = world().findTemplate(name);
    if (!t) {
        world().log().errorf("{}: no civilian template \"{}\"", object().path(), name);
        return nullptr;
    }
    SceneObject* fresh = world().instantiate(*t, transform().position(), glm::quat(1, 0, 0, 0));
    if (fresh)
        if (auto* brain = fresh->getComponent<MeleeAiController>())
            if (const GameController* gc = GameController::instance.get())
                brain->waypointArea = gc->waypointArea;
    if (SceneObject* old = object().parent()) world().destroy(old);
    return fresh;
}

void MakeItAliveAgain::hatEnabler() {
    RigidBody* hat = rbOfHat.get();
    if (!hat) return;
    hat->setKinematic(false);
    if (SceneObject* civilian = object().parent()) hat->object().setParent(civilian, true);
}

void ItemsGiverOnDead::giveSomeItem() {
    if (called) return;
    called = true;
    if (GameController* gc = GameController::instance.get()) gc->instantiateItem(&object());
}

}  // namespace tr::game
