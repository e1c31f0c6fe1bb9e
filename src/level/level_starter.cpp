/*
 * Holds the horse still for a start sequence and lets it go afterwards: entered makes its body
 * kinematic, startLevel makes it dynamic again. Both act on the game controller's horse; the
 * object that entered is checked for its tag and nothing more. Without a horse an error is logged,
 * and the sequence, message and objects are still handled.
 */
#include "level/level_starter.h"

#include "level/game_controller.h"
#include "level/message_syatem.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace tr::game {

namespace {
SceneObject* horse(const char* who) {
    GameController* gc = GameController::instance.get();
    SceneObject* h = gc ? gc->Horse.get() : nullptr;
    if (!h) tr::log().errorf("level starter: {} needs the game controller's horse", who);
    return h;
}
}  // namespace

void LevelStarter::entered(SceneObject& other) {
    if (!other.compareTag("Horse")) return;
    if (SceneObject* h = horse("the start sequence"))
        if (auto* body = h->getComponent<RigidBody>()) body->setKinematic(true);
    if (TimeLine) TimeLine->setActive(true);
}

void LevelStarter::startLevel() {
    if (SceneObject* h = horse("startLevel")) {
        if (auto* body = h->getComponent<RigidBody>()) body->setKinematic(false);
        if (teleportPoint)
            h->transform().setPositionAndRotation(teleportPoint->transform().position(),
                                                  teleportPoint->transform().rotation());
    }
    if (TimeLine) TimeLine->setActive(false);
    showMessage(MessageToShow, MessageToShowTime);
    for (const auto& obj : ThingsToEnable)
        if (obj) obj->setActive(true);
    // This comes last because the steps above read the starter's own fields, and the starter goes
    // with its root.
    if (ItsParent) world().destroy(ItsParent.get());
}

void LevelStarter::onTriggerEnter(Collider& other) {
    entered(other.object());
}

}  // namespace tr::game
