#include "ai/civilian_respawn.h"

#include <string>

#include "ai/civilian_melee_ai.h"
#include "ai/template_spawner.h"
#include "ai/walker_mover.h"
#include "level/game_controller.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/physics/collider.h"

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
    // A civilian with a random stream of his own draws his successor from it and hands it on
    // (the next key along), so the world's other picks stay as they were.
    SceneObject* civilian = object().parent();
    navAgentMover* walker = civilian ? civilian->getComponent<navAgentMover>() : nullptr;
    const bool own = walker && walker->hasOwnStream();
    Random& r = own ? walker->rng() : world().random();
    const std::string name = "Civilian" + std::to_string(r.range(0, kTemplates));
    const Template* t = world().findTemplate(name);
    if (!t) {
        world().log().errorf("{}: no civilian template \"{}\"", object().path(), name);
        return nullptr;
    }
    // The successor takes the old one's place in the tree too: he goes when the level goes,
    // and a spawner that made the old one keeps calling its checks on him.
    SceneObject* home = civilian ? civilian->parent() : nullptr;
    SceneObject* fresh =
        world().instantiate(*t, transform().position(), glm::quat(1, 0, 0, 0), home);
    if (fresh && home)
        if (auto* spawner = home->getComponent<TemplateSpawner>())
            for (Ref<SceneObject>& made : spawner->spawned)
                if (made.get() == civilian) made = Ref<SceneObject>(fresh);
    if (fresh) {
        if (auto* brain = fresh->getComponent<MeleeAiController>())
            if (const GameController* gc = GameController::instance.get())
                brain->waypointArea = gc->waypointArea;
        if (own)
            if (auto* next = fresh->getComponent<navAgentMover>())
                next->useRandomStream(walker->streamKey() * 6364136223846793005ull +
                                      1442695040888963407ull);
    }
    if (SceneObject* old = object().parent()) world().destroy(old);
    return fresh;
}

void MakeItAliveAgain::hatEnabler() {
    RigidBody* hat = rbOfHat.get();
    if (!hat) return;
    if (auto* box = hat->object().getComponent<Collider>()) box->setEnabled(true);
    hat->setEnabled(true);
    hat->setKinematic(false);
    if (SceneObject* civilian = object().parent()) hat->object().setParent(civilian, true);
}

void ItemsGiverOnDead::giveSomeItem() {
    if (called) return;
    called = true;
    if (GameController* gc = GameController::instance.get()) gc->instantiateItem(&object());
}

}  // namespace tr::game
