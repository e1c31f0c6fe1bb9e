#include "ai/walker_mover.h"

#include "ai/civilian_melee_ai.h"
#include "ai/walker_body.h"
#include "level/game_controller.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/physics/collider.h"

namespace tr::game {

namespace {

SceneObject* riderOf(const GameController* gc) {
    return gc ? gc->rider.get() : nullptr;
}

}  // namespace

void navAgentMover::onStart() {
    if (!animator) {
        animator = object().getComponent<Animator>();
        if (!animator) animator = object().getComponentInChildren<Animator>(true);
    }
    if (!nAgent) nAgent = object().getComponent<NavMeshAgent>();
    assignDesToAi();
    invokeRepeating("changeSpeed", 0, world().random().range(6.0f, 20.0f));
}

void navAgentMover::assignDesToAi() {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    // With no goals the controller answers with its own place after a log line: keep ours.
    if (gc->AiGoals.empty()) {
        world().log().errorf("{}: no goals to walk to", object().path());
        return;
    }
    destination = gc->getRandomAiGoal();
    if (canWalkAfterHit)
        if (NavMeshAgent* a = nAgent.get()) a->setDestination(destination);
}

void navAgentMover::changeSpeed() {
    speed = world().random().range(1.0f, 3.5f);
    if (NavMeshAgent* a = nAgent.get()) a->speed = speed;
}

void navAgentMover::onTriggerStay(Collider& other) {
    if (assignedDes || !other.object().compareTag("AiGoal")) return;
    assignedDes = true;
    assignDesToAi();
    invoke("setAssignDest", kGoalLatchSeconds);
}

void navAgentMover::checkDifferenceFromHorse() {
    GameController* gc = GameController::instance.get();
    NavMeshAgent* a = nAgent.get();
    if (!gc || !gc->Horse || !a) return;
    const float d = glm::distance(transform().position(), gc->Horse->transform().position());
    a->speed = d < kHorseNear ? world().random().range(2.2f, 3.2f) : speed;
}

void navAgentMover::checkDifferenceFromRider() {
    GameController* gc = GameController::instance.get();
    SceneObject* rider = riderOf(gc);
    NavMeshAgent* a = nAgent.get();
    if (!rider || !a) return;
    const Transform& rt = rider->transform();
    if (glm::distance(transform().position(), rt.position()) <= kLeftBehind) return;
    a->setEnabled(false);
    const float ahead = 2.0f * static_cast<float>(gc->MaxDifferenceOfAgentFromPlayer);
    transform().setPosition(rt.position() + rt.forward() * ahead);
    a->setEnabled(true);
    a->setDestination(destination);
}

void navAgentMover::Hit(SceneObject* itemThatHit) {
    if (itemThatHit) {
        const glm::vec3 at = itemThatHit->transform().position();
        const glm::quat rot = itemThatHit->transform().rotation();
        world().destroy(itemThatHit);
        if (HitEffect) world().instantiate(*HitEffect, at, rot);
    }
    dead();
}

void navAgentMover::dead() {
    if (SceneObject* aimer = Aimer.get()) aimer->setActive(false);
    stopAllRoutines();
    if (auto* box = object().getComponent<BoxCollider>()) box->setEnabled(false);
    if (Animator* anim = animator.get()) anim->setEnabled(false);
    if (NavMeshAgent* a = nAgent.get()) a->setEnabled(false);
    checkForReset = true;
    knockHatOff(object());
}

void navAgentMover::onUpdate() {
    if (!checkForReset) return;
    SceneObject* rider = riderOf(GameController::instance.get());
    if (!rider) return;
    if (glm::distance(transform().position(), rider->transform().position()) <= kGetUpDistance)
        return;
    checkForReset = false;
    setAiBackToNormal(4);
}

void navAgentMover::setAiBackToNormal(float time) {
    startRoutine(backToNormal(time));
}

Routine navAgentMover::backToNormal(float time) {
    co_await WaitSeconds{time};
    if (Animator* anim = animator.get()) anim->setEnabled(true);
    resetHat();
    if (Animator* anim = animator.get()) anim->play(CheckIfLieOnBack() ? "Die" : "Die1");
    if (SceneObject* aimer = Aimer.get()) aimer->setActive(true);
    if (auto* box = object().getComponent<BoxCollider>()) box->setEnabled(true);
    co_await WaitSeconds{3};
    if (NavMeshAgent* a = nAgent.get()) a->setEnabled(true);
    assignDesToAi();
    if (auto* brain = object().getComponent<MeleeAiController>())
        brain->ResetHealth();
    else if (auto* receiver = object().getComponent<DamageReceiver>())
        receiver->Revive();
}

void navAgentMover::onAnimatorUpdate() {
    Animator* anim = animator.get();
    const NavMeshAgent* a = nAgent.get();
    if (anim && a) anim->setFloat("Speed", glm::length(a->velocity()));
}

void navAgentMover::resetHat() {
    putHatBack(object());
}

bool navAgentMover::CheckIfLieOnBack() {
    return liesOnBack(object());
}

}  // namespace tr::game
