/*
 * Walks a character between randomly picked level goals, lets him drop when he is hit and stands
 * him up again later. Touching a trigger tagged "AiGoal" makes assignDesToAi pick the next goal,
 * and the agent does the walking. dead() switches the body's parts off and raises checkForReset;
 * onUpdate waits for the rider to be far enough away, then starts backToNormal, which switches
 * them on again in steps. Random choices go through rng(), so a stream of his own has to be set
 * before onStart makes the first draws.
 */
#include "ai/walker_mover.h"

#include "ai/civilian_melee_ai.h"
#include "ai/walker_body.h"
#include "level/game_controller.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/minimap.h"
#include "platform/physics/collider.h"

namespace tr::game {

namespace {

SceneObject* riderOf(const GameController* gc) {
    return gc ? gc->rider.get() : nullptr;
}

// Height is ignored, so a post up a slope counts as being as near as one on level ground.
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void navAgentMover::onStart() {
    if (!animator) {
        animator = object().getComponent<Animator>();
        if (!animator) animator = object().getComponentInChildren<Animator>(true);
    }
    if (!nAgent) nAgent = object().getComponent<NavMeshAgent>();
    assignDesToAi();
    // The period is drawn once, so each walker keeps his own rhythm: a draw of 9 gives a new speed
    // at once and then every 9 seconds. The goal is drawn before it; swapping the two calls would
    // change what a keyed stream yields.
    invokeRepeating("changeSpeed", 0, rng().range(6.0f, 20.0f));
}

void navAgentMover::useRandomStream(uint64_t key) {
    key_ = key;
    own_ = world().random().stream(key);
}

Random& navAgentMover::rng() {
    return own_ ? *own_ : world().random();
}

void navAgentMover::assignDesToAi() {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    // With no goals the controller answers with its own place after a log line: keep ours.
    if (gc->AiGoals.empty()) {
        world().log().errorf("{}: no goals to walk to", object().path());
        return;
    }
    // The controller's own pick would draw from the world's source: pick here, the same way.
    const int pick = rng().range(0, static_cast<int>(gc->AiGoals.size()));
    const SceneObject* goal = gc->AiGoals[static_cast<size_t>(pick)].get();
    if (!goal) {
        world().log().errorf("{}: goal {} is gone; he keeps his way", object().path(), pick);
        return;
    }
    destination = goal->transform().position();
    if (canWalkAfterHit)
        if (NavMeshAgent* a = nAgent.get()) a->setDestination(destination);
}

void navAgentMover::changeSpeed() {
    // The member keeps the base pace, which checkDifferenceFromHorse returns to after a hurried
    // spell.
    speed = rng().range(1.0f, 3.5f);
    if (NavMeshAgent* a = nAgent.get()) a->speed = speed;
}

void navAgentMover::onTriggerStay(Collider& other) {
    if (assignedDes || !other.object().compareTag("AiGoal")) return;
    // The latch is set before the new goal is picked, so staying inside the trigger does not pick
    // another on every call.
    assignedDes = true;
    assignDesToAi();
    invoke("setAssignDest", kGoalLatchSeconds);
}

void navAgentMover::checkDifferenceFromHorse() {
    GameController* gc = GameController::instance.get();
    NavMeshAgent* a = nAgent.get();
    if (!gc || !gc->Horse || !a) return;
    const float d = glm::distance(transform().position(), gc->Horse->transform().position());
    // Near the horse the pace is drawn anew on each check and only the agent gets it. With a base
    // of 1.4 he may go at 2.7, then drops back to 1.4 at the first check out of range.
    a->speed = d < kHorseNear ? rng().range(2.2f, 3.2f) : speed;
}

void navAgentMover::checkDifferenceFromRider() {
    GameController* gc = GameController::instance.get();
    SceneObject* rider = riderOf(gc);
    NavMeshAgent* a = nAgent.get();
    if (!rider || !a) return;
    const Transform& rt = rider->transform();
    if (glm::distance(transform().position(), rt.position()) <= kLeftBehind) return;
    // With a MaxDifferenceOfAgentFromPlayer of 50 he is put 100 metres ahead of the rider, along
    // the rider's facing.
    const float ahead = 2.0f * static_cast<float>(gc->MaxDifferenceOfAgentFromPlayer);
    const glm::vec3 place = rt.position() + rt.forward() * ahead;
    // Not onto a giver or a flag: he waits for the next check, when the rider has moved on.
    if (!clearOfPosts(place)) return;
    // The agent is off while the transform jumps, so the two do not both set his position; the
    // goal is then handed over again to be walked to from the new place.
    a->setEnabled(false);
    transform().setPosition(place);
    a->setEnabled(true);
    a->setDestination(destination);
}

bool navAgentMover::clearOfPosts(const glm::vec3& at) const {
    for (const MinimapItem* item : world().findObjectsOfType<MinimapItem>())
        if (!item->playerHorse && flatDistance(at, item->transform().position()) < kPostClearance)
            return false;
    for (const char* tag : {"checkpoint", "checkpointBet"})
        for (const SceneObject* post : world().findAllWithTag(tag))
            if (flatDistance(at, post->transform().position()) < kPostClearance) return false;
    return true;
}

void navAgentMover::Hit(SceneObject* itemThatHit) {
    if (itemThatHit) {
        // The pose is read before the projectile is destroyed, since the effect is made from it
        // afterwards. A null item skips all this but still takes him down.
        const glm::vec3 at = itemThatHit->transform().position();
        const glm::quat rot = itemThatHit->transform().rotation();
        world().destroy(itemThatHit);
        if (HitEffect) world().instantiate(*HitEffect, at, rot);
    }
    dead();
}

void navAgentMover::dead() {
    if (SceneObject* aimer = Aimer.get()) aimer->setActive(false);
    // Stops a get-up already under way, so a second hit keeps him down; checkForReset below lets
    // onUpdate start a new one.
    stopAllRoutines();
    if (auto* box = object().getComponent<BoxCollider>()) box->setEnabled(false);
    if (Animator* anim = animator.get()) anim->setEnabled(false);
    if (NavMeshAgent* a = nAgent.get()) a->setEnabled(false);
    checkForReset = true;
    knockHatOff(object());
}

void navAgentMover::onUpdate() {
    SceneObject* rider = riderOf(GameController::instance.get());
    if (!rider) return;
    const float d = glm::distance(transform().position(), rider->transform().position());
    if (NavMeshAgent* a = nAgent.get()) a->avoidOthers = d < kSteerRange;
    if (!checkForReset || d <= kGetUpDistance) return;
    // Cleared before the routine starts, otherwise every later frame beyond kGetUpDistance would
    // start another.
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
    // The lying test is evaluated before play() is entered, so it reads the bones before the
    // get-up clip is started.
    if (Animator* anim = animator.get()) anim->play(CheckIfLieOnBack() ? "Die" : "Die1");
    if (SceneObject* aimer = Aimer.get()) aimer->setActive(true);
    if (auto* box = object().getComponent<BoxCollider>()) box->setEnabled(true);
    // The agent stays off for three more seconds so that he does not travel while getting up; he
    // walks about seven seconds after onUpdate's decision.
    co_await WaitSeconds{3};
    if (NavMeshAgent* a = nAgent.get()) a->setEnabled(true);
    assignDesToAi();
    // Health comes back last, through the melee controller if he has one, and through a plain
    // DamageReceiver only without it.
    if (auto* brain = object().getComponent<MeleeAiController>())
        brain->ResetHealth();
    else if (auto* receiver = object().getComponent<DamageReceiver>())
        receiver->Revive();
}

void navAgentMover::onAnimatorUpdate() {
    Animator* anim = animator.get();
    const NavMeshAgent* a = nAgent.get();
    if (!anim || !a) return;
    const float v = glm::length(a->velocity());
    // A far walker's pace changes only on the frames the crowd steps him: the speed he already
    // shows is not written again.
    if (anim == shownOn_ && v == shownSpeed_) return;
    anim->setFloat("Speed", v);
    shownOn_ = anim;
    shownSpeed_ = v;
}

void navAgentMover::resetHat() {
    putHatBack(object());
}

// A missing bone also gives false, which makes backToNormal play "Die1".
bool navAgentMover::CheckIfLieOnBack() {
    return liesOnBack(object());
}

}  // namespace tr::game
