/*
 * Turns a collision of the horse into a hit on the game controller, then ignores further contacts
 * until a delayed call clears the latch.
 */
#include "level/death_zone.h"

#include "level/game_controller.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/physics/collider.h"

namespace tr::game {

void DeathZone::deathZoneCalled() {
    if (GameController* gc = GameController::instance.get())
        gc->HitEffect();
    else
        tr::log().error("death zone: the horse was hit, and there is no game controller");
}

void DeathZone::reserCalled() {
    called = false;
}

void DeathZone::touched(SceneObject& other) {
    if (!other.compareTag("Horse") || called) return;
    deathZoneCalled();
    called = true;
    // The method is named by a string, so renaming it means changing this text too.
    invoke("reserCalled", 2);
}

void DeathZone::onCollisionEnter(const Collision& collision) {
    if (collision.collider) touched(collision.object());
}

}  // namespace tr::game
