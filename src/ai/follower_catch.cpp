/*
 * Turns trigger contacts with colliders tagged Horse into a catch: entering starts the bar at
 * zero, each stay call adds to it, leaving hides it, and a full bar leads to capture(). Two flags
 * hold the state, startDecTimer while catching and horseCatched once caught, and nothing here
 * clears the second. Capture ties the ropes to the HorseToFollow anchor found through its static
 * instance, aims the animal's driver at the anchor's follow point and runs the events; from then
 * on onUpdate sets the driver's speed. AiFollowerEnabler and BlendFollower work on their own.
 */
#include "ai/follower_catch.h"

#include <algorithm>

#include "core/constants.h"
#include "level/game_controller.h"
#include "level/level_manager.h"
#include "level/message_syatem.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/transform.h"
#include "platform/kernel/world.h"
#include "platform/packages/cable.h"
#include "platform/packages/horse_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui.h"

namespace tr::game {

namespace {
bool isPlayersHorse(const Collider& c) {
    return c.object().compareTag("Horse");
}
// The bar's label: its second child's second child.
Text* barLabel(Slider& bar) {
    SceneObject* area = bar.object().child(1);
    SceneObject* label = area ? area->child(1) : nullptr;
    return label ? label->getComponent<Text>() : nullptr;
}
}  // namespace

// The newest anchor takes over the static instance, so a scene should hold one.
void HorseToFollow::onCreate() {
    instance = this;
}

Slider* HorseThatFollows::bar() const {
    GameController* gc = GameController::instance.get();
    return gc ? gc->sliderOfHorseCatching.get() : nullptr;
}

void HorseThatFollows::showBar(bool on) const {
    if (Slider* b = bar()) b->object().setActive(on);
}

void HorseThatFollows::info() {
    showMessage(repetitiveMsg, 3);
}

void HorseThatFollows::onStart() {
    // The first hint comes at 15 seconds, then at 33, 51 and so on.
    if (callInfoMsg) invokeRepeating("info", 15, 18);
}

void HorseThatFollows::horseEntered() {
    // A second tagged collider entering during a catch stops here, so it cannot set the bar back
    // to zero.
    if (startDecTimer || horseCatched) return;
    startDecTimer = true;
    Slider* b = bar();
    if (!b) {
        world().log().errorf("catching '{}': the HUD has no catching bar", object().name());
        return;
    }
    b->object().setActive(true);
    b->setValue(0);  // a fresh entry starts from nothing
    if (isHorse)
        if (Text* label = barLabel(*b)) label->text = "  Catching Horse";
}

void HorseThatFollows::horseStayed() {
    if (!startDecTimer || horseCatched) return;
    Slider* b = bar();
    if (!b) return;
    // The step is per call, not per second: a bar with maxValue 5 fills after about 50 stay calls.
    b->setValue(b->value() + 0.1f);
    if (b->value() >= b->maxValue) capture();
}

void HorseThatFollows::horseLeft() {
    if (!startDecTimer || horseCatched) return;
    startDecTimer = false;
    showBar(false);
}

void HorseThatFollows::attachRopeToAnchor(Component* rope, RigidBody* body, SceneObject* animal) {
    if (!rope) return;
    auto* cable = dynamic_cast<Cable*>(rope);
    if (!cable) {
        rope->world().log().errorf("catching: '{}' is no rope (Cable); nothing ties the animal on",
                                   rope->object().path());
        return;
    }
    if (!body) {
        rope->world().log().errorf("catching: no anchor body for the rope '{}'",
                                   rope->object().path());
        return;
    }
    cable->fasten(&body->object(), animal);
}

void HorseThatFollows::capture() {
    // Set first so that further trigger calls return early and the capture runs once.
    horseCatched = true;
    showBar(false);
    // setTarget() does nothing until this is true, so it has to be set before the call below.
    called = true;
    HorseToFollow* anchor = HorseToFollow::instance.get();
    RigidBody* body = anchor ? anchor->cableBody.get() : nullptr;
    // With no anchor at all setTarget says so; the ropes wait for nothing.
    if (anchor) attachRopeToAnchor(cable.get(), body, object().parent());
    setTarget();
    if (anchor && isRiderCableToo) attachRopeToAnchor(riderCable.get(), body, object().parent());
    enventsToInvoke.invoke();
    LevelManager* lm = LevelManager::instance.get();
    if (lm && lm->levelNumber == 15) {
        cancelInvoke();
        showMessage("Well done! Now bring it back to Vi VIruder.", 7);
    }
}

void HorseThatFollows::setTarget() {
    HorseAiDriver* driver = animalController.get();
    if (!called || !driver) return;
    HorseToFollow* anchor = HorseToFollow::instance.get();
    if (!anchor || !anchor->myParent) {
        world().log().errorf("catching '{}': caught, and there is no follow point to lead it to",
                             object().name());
        return;
    }
    // The driver re-aims at its target every step, so a moving follow point is followed as it
    // moves and the animal never goes on to another target by itself.
    driver->SetTarget(anchor->myParent.get());
    // Switched on after the target is set, so the driver does not start without one.
    driver->setEnabled(true);
}

void HorseThatFollows::onUpdate() {
    if (!horseCatched) return;
    HorseAiDriver* driver = animalController.get();
    SceneObject* animal = object().parent();
    HorseController* horse = animal ? animal->getComponent<HorseController>() : nullptr;
    if (!driver || !horse || horse->gaitCount() == 0) return;
    // The led animal keeps up: the sprint while the player sprints, else the gait below it.
    const int top = horse->gaitCount() - 1;
    // With 4 gaits the top is 3, so the animal uses 3 in a sprint and 2 otherwise; with one gait
    // both give 0.
    const int gait = Constants::sprinting ? top : std::max(0, top - 1);
    driver->speed = horse->gaitSpeed(gait);
}

void HorseThatFollows::onTriggerEnter(Collider& other) {
    if (isPlayersHorse(other)) horseEntered();
}

void HorseThatFollows::onTriggerStay(Collider& other) {
    if (isPlayersHorse(other)) horseStayed();
}

void HorseThatFollows::onTriggerExit(Collider& other) {
    if (isPlayersHorse(other)) horseLeft();
}

void AiFollowerEnabler::onTriggerEnter(Collider& other) {
    // No flag guards this, so every entry runs the events again.
    if (isPlayersHorse(other)) eventsToInvokeWhenEnterINTrigger.invoke();
}

void BlendFollower::onStart() {
    if (SceneObject* l = leader.get())
        _followOffset = transform().position() - l->transform().position();
}

void BlendFollower::onLateUpdate() {
    SceneObject* l = leader.get();
    if (!l) return;
    const glm::vec3 own = transform().position();
    const glm::vec3 lp = l->transform().position();
    const glm::vec3 target{lp.x + _followOffset.x, own.y, lp.z + _followOffset.z};
    // With the default 0.1 a gap of 10 shrinks to 9, then 8.1. The target shares the object's own
    // height, so y does not change.
    transform().setPosition(own + followSharpness * (target - own));
}

}  // namespace tr::game
