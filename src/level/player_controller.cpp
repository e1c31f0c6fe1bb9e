/*
 * Forwards the rider's events to the game controller, looked up at each call through its static
 * instance, and logs an error if there is none, except on mounting, which then does nothing.
 * Riding is a toggle that the per-frame update reads; the sword's side is a shared static that the
 * melee filter reads.
 */
#include "level/player_controller.h"

#include "core/constants.h"
#include "level/game_controller.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/rider_controller.h"
#include "platform/physics/collider.h"

namespace tr::game {

void PlayerController::onCreate() {
    // The melee weapon strikes on the side of the hand that holds it.
    if (auto* riderController = object().getComponentInChildren<RiderController>(true))
        riderController->meleeSideFilter = [](int side) {
            // Read at each call, so swordRightSide takes effect without a new filter: with
            // rightSide false, side 1 becomes -1.
            return Constants::rightSide ? side : -side;
        };
}

void PlayerController::onStart() {
    instance = this;
}

void PlayerController::onUpdate() {
    if (isRiding && capsuleCollider) capsuleCollider->setTrigger(true);
}

void PlayerController::isRidingHorse(bool) {
    // The toggle relies on mount and dismount events alternating; a repeated one would leave the
    // flag inverted.
    isRiding = !isRiding;
}

void PlayerController::gameOver(float time) {
    // Detached first, so the death events run on a rider who no longer hangs under the horse.
    object().setParent(nullptr);
    eventsToCallAfterDie.invoke();
    invoke("callGameOver", time);
}

void PlayerController::callGameOver() {
    if (GameController* gc = GameController::instance.get())
        gc->GameOver();
    else
        world().log().error("rider: died, and there is no game controller to end the level");
}

void PlayerController::disablePlayerUi() {
    if (PlayerUI) PlayerUI->setActive(false);
}

void PlayerController::enablePlayerUi() {
    if (PlayerUI) PlayerUI->setActive(true);
}

void PlayerController::levelClear() {
    if (GameController* gc = GameController::instance.get())
        gc->LevelClear(0);
    else
        world().log().error("rider: levelClear, and there is no game controller");
}

void PlayerController::callHorse() {
    if (GameController* gc = GameController::instance.get())
        gc->callHorse();
    else
        world().log().error("rider: callHorse, and there is no game controller");
}

void PlayerController::mountedAfterCallingHorse() {
    // Only a horse called to this rider stops coming; one the driver takes elsewhere (a
    // scripted ride) goes on.
    GameController* gc = GameController::instance.get();
    SceneObject* horse = gc ? gc->Horse.get() : nullptr;
    auto* driver = horse ? horse->getComponent<HorseAiDriver>() : nullptr;
    // A non-null driver implies a non-null gc, since the horse was taken from it.
    if (driver && driver->target.get() == &object()) gc->mountedAfterCallingHorse();
}

void PlayerController::swordRightSide(bool isRightSide) {
    Constants::rightSide = isRightSide;
}

}  // namespace tr::game
