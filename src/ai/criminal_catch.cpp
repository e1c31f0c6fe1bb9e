/*
 * Moves a criminal between goals, leads him behind the horse once caught, and drags him as a loose
 * body when he falls too far back. The flags iAmCatched, isHanging and isDead pick the branch
 * onUpdate takes each frame. A drag drains his health until the horse slows; if some is left, a
 * routine puts the bones back into the pose stored by onStart and sets him following again. Apart
 * from this, a catch zone tells its listeners when something tagged comes near, and again when the
 * key or its button is pressed there.
 */
#include "ai/criminal_catch.h"

#include <algorithm>
#include <string>

#include "ai/civilian_melee_ai.h"
#include "ai/walker_body.h"
#include "core/constants.h"
#include "level/game_controller.h"
#include "level/level_manager.h"
#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/touch_button.h"
#include "platform/physics/collider.h"

namespace tr::game {

namespace {

constexpr const char* kHurtMessage = "Be carefull! You are hurting the criminal.";
constexpr const char* kAiGoalTag = "AiGoal";

// Matches by part of the name and by case: "FireArrow 2" counts, "arrow" does not.
bool isProjectile(const SceneObject& o) {
    const std::string& n = o.name();
    return n.find("Arrow") != std::string::npos || n.find("Bullet") != std::string::npos;
}

void setShown(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

float EnemyCatchByPlayer::health() const {
    // The image's fill, when there is one, is the health that counts; health_ is only read without
    // it, though setHealth writes both.
    if (const Image* img = healthImg.get()) return img->fillAmount();
    return health_;
}

void EnemyCatchByPlayer::setHealth(float h) {
    health_ = h;
    if (Image* img = healthImg.get()) img->setFillAmount(h);
}

void EnemyCatchByPlayer::onStart() {
    GameController* gc = GameController::instance.get();
    if (gc && gc->Horse) {
        thisRb = gc->Horse->getComponent<RigidBody>();
        player = gc->Horse->findDescendant("Neck");
    }
    if (!player) world().log().errorf("{}: no horse with a \"Neck\" to follow", object().path());
    // Both lists are filled in the same loop so that rbs[i] and heldPoses_[i] belong to the same
    // bone; backToNormal relies on that pairing.
    rbs.clear();
    heldPoses_.clear();
    if (SceneObject* hips = Hips.get())
        for (RigidBody* rb : bodiesUnder(*hips)) {
            rbs.emplace_back(rb);
            heldPoses_.emplace_back(rb->transform().localPosition(),
                                    rb->transform().localRotation());
        }
    if (!myAnim) myAnim = object().getComponent<Animator>();
    if (!navMesh) navMesh = object().getComponent<NavMeshAgent>();
    if (assignDestAtStart && gc)
        if (NavMeshAgent* a = navMesh.get()) a->setDestination(gc->getRandomAiGoal());
    if (NavMeshAgent* a = navMesh.get()) a->speed = kSpeed;
    holdBodies(true, kHeldDrag);
}

void EnemyCatchByPlayer::holdBodies(bool held, float drag) {
    for (auto& r : rbs)
        if (RigidBody* rb = r.get()) {
            rb->setKinematic(held);
            rb->drag = drag;
        }
}

void EnemyCatchByPlayer::assignDestionManual() {
    GameController* gc = GameController::instance.get();
    NavMeshAgent* a = navMesh.get();
    if (!gc || !a) return;
    a->setDestination(gc->getRandomAiGoal());
    a->speed = kSpeed;
}

void EnemyCatchByPlayer::NowFollowPlayerPlayer() {
    iAmCatched = true;
    if (GameController* gc = GameController::instance.get())
        if (Slider* s = gc->sliderOfCriminalHealth.get()) {
            // The bar is the game's, shared by every criminal: it starts at his health.
            s->setValue(health());
            s->object().setActive(true);
        }
}

void EnemyCatchByPlayer::onTriggerStay(Collider& other) {
    // Stays repeat while he is inside the goal, so without the assignedDes latch he would draw a
    // new destination on each of them. A caught or dead man takes no new goal.
    if (iAmCatched || isDead || assignedDes || !other.object().compareTag(kAiGoalTag)) return;
    assignedDes = true;
    if (GameController* gc = GameController::instance.get())
        if (NavMeshAgent* a = navMesh.get()) a->setDestination(gc->getRandomAiGoal());
    invoke("setAssignDest", kGoalLatchSeconds);
}

void EnemyCatchByPlayer::onTriggerEnter(Collider& other) {
    if (isDead || !isProjectile(other.object())) return;
    decreaseHealth(healthDecreaseValue);
}

void EnemyCatchByPlayer::onUpdate() {
    if (isDead || !iAmCatched) return;
    GameController* gc = GameController::instance.get();
    if (isHanging) {
        const RigidBody* horse = thisRb.get();
        // A horse without a body counts as stopped, so he is not left hanging for good.
        if (!horse || horse->speed() < kHorseStoppedSpeed) {
            if (health() > 0) {
                setAiBackToNormal(2);
                if (gc) setShown(gc->CatchedCriminalHealthDecreaseEffect.get(), false);
            }
            // With this cleared, onUpdate returns at its first line, so the recovery routine is
            // started once and not on every frame. The routine sets it again when he is back on
            // his feet.
            iAmCatched = false;
        } else {
            // The loss is per second of dragging, scaled by the frame's time, so the frame rate
            // does not change it.
            decreaseHealth(world().time().deltaTime * kDragLossPerSecond);
        }
        return;
    }
    NavMeshAgent* a = navMesh.get();
    const SceneObject* follow = player.get();
    if (!a || !follow) return;
    // Undoes the stop() of an earlier frame in which he stood close to the horse; without it he
    // would not set off again.
    a->resume();
    a->speed = kSpeed;
    const glm::vec3 target = follow->transform().position();
    a->setDestination(target);
    dist = glm::distance(transform().position(), target);
    // The bands run from near to far: stand, slow, normal speed up to and including kFallDistance,
    // and beyond that he falls.
    if (dist < kStandDistance) {
        a->setVelocity({0, 0, 0});
        a->stop();
    } else if (dist < kWalkDistance) {
        a->speed = kSlowSpeed;
    } else if (dist <= kFallDistance) {
        a->speed = kSpeed;
    } else {
        fall();
    }
}

void EnemyCatchByPlayer::fall() {
    // The same event list is invoked again in decreaseHealth when he dies, so its listeners must
    // bear being called more than once.
    eventsToInvokeWhenDie.invoke();
    holdBodies(false, kFallenDrag);
    isHanging = true;
    if (GameController* gc = GameController::instance.get())
        setShown(gc->CatchedCriminalHealthDecreaseEffect.get(), true);
}

void EnemyCatchByPlayer::onAnimatorUpdate() {
    Animator* anim = myAnim.get();
    const NavMeshAgent* a = navMesh.get();
    if (anim && a) anim->setFloat("Speed", glm::length(a->velocity()));
}

void EnemyCatchByPlayer::decreaseHealth(float val) {
    if (isDead) return;
    // Health is a share of 1: a loss of 0.5 with 0.3 left gives -0.2, which is clamped to 0.
    float h = std::clamp(health() - val, 0.0f, 1.0f);
    // Tenths do not add up exactly in floats: what is left after ten hits of 0.1 is none.
    if (h < kNoHealthLeft) h = 0;
    setHealth(h);
    GameController* gc = GameController::instance.get();
    if (gc)
        if (Slider* s = gc->sliderOfCriminalHealth.get()) s->setValue(h);
    if (LevelManager* lm = LevelManager::instance.get()) lm->showMessage(kHurtMessage);
    // The bar, the slider and the message are already updated by now; once the game is over,
    // nothing below runs, isDead included.
    if (h > 0 || Constants::isGameOver) return;
    if (gc) gc->playLevelFailSfx();
    for (auto& r : rbs)
        if (RigidBody* rb = r.get()) rb->setKinematic(false);
    eventsToInvokeWhenDie.invoke();
    eventsToInvokeWhenGameOver.invoke();
    isDead = true;
    knockHatOff(object());
}

void EnemyCatchByPlayer::setAiBackToNormal(float time) {
    startRoutine(backToNormal(time));
}

// Waits twice: first `time` seconds with the body still lying, then one more second after the clip
// has started before the agent is enabled.
Routine EnemyCatchByPlayer::backToNormal(float time) {
    co_await WaitSeconds{time};
    // Where the fallen body lies, before the bones go back to the animation's pose.
    const SceneObject* rope = ropePoint.get();
    const glm::vec3 standAt = rope ? rope->transform().position() : transform().position();
    // Must be asked before the loop below resets the bones, since the answer picks the clip played
    // further down.
    const bool onBack = CheckIfLieOnBack();
    // Physics has to let go of the bones first, or it could move them away from the poses set
    // next.
    holdBodies(true, kHeldDrag);
    for (size_t i = 0; i < rbs.size() && i < heldPoses_.size(); ++i)
        if (RigidBody* rb = rbs[i].get()) {
            rb->setVelocity({0, 0, 0});
            rb->setAngularVelocity({0, 0, 0});
            rb->transform().setLocalPosition(heldPoses_[i].first);
            rb->transform().setLocalRotation(heldPoses_[i].second);
        }
    // The bones hold local poses, so moving the root here carries the whole body to where it lay.
    transform().setPosition(standAt);
    if (Animator* anim = myAnim.get()) anim->setEnabled(true);
    resetHat();
    if (Animator* anim = myAnim.get()) anim->play(onBack ? "Die" : "Die1");
    if (auto* box = object().getComponent<BoxCollider>()) box->setEnabled(true);
    co_await WaitSeconds{1};
    if (NavMeshAgent* a = navMesh.get()) a->setEnabled(true);
    // Both flags change in the same resume, so the next onUpdate takes the following branch; with
    // isHanging still set it would take the dragging one.
    iAmCatched = true;
    isHanging = false;
}

void EnemyCatchByPlayer::resetHat() {
    putHatBack(object());
}

bool EnemyCatchByPlayer::CheckIfLieOnBack() {
    return liesOnBack(object());
}

void CatchCriminal::onUpdate() {
    if (!startCheckingHealth) return;
    const MeleeAiController* c = vc.get();
    if (!c) return;
    // Without any stats this is 0, the same as a criminal with no health left.
    const float h = c->currentHealth();
    if (h < kLowHealth) world().log().errorf("{}: criminal health {}", object().path(), h);
}

// The tag may sit on the collider's own object or on the body it belongs to, so an untagged child
// collider still counts.
bool CriminalCatchZone::tagged(const Collider& other) const {
    const SceneObject& o = other.object();
    const RigidBody* body = o.getComponentInParent<RigidBody>();
    return o.compareTag(noticeTag) || (body && body->object().compareTag(noticeTag));
}

void CriminalCatchZone::notice() {
    // Set before the listeners run, so a trigger or key press they cause cannot notice a second
    // time.
    called = true;
    onNoticed.invoke();
}

// With a fixed step of 0.02 s the window is 0.03 s: a stay seen one step ago still holds, one seen
// two steps ago (0.04 s) does not.
bool CriminalCatchZone::holdsTagged() const {
    const Time& t = world().time();
    // Stays come every step: one missed by more than a step has ended without a word.
    return inside_ && t.fixedTime - seenAt_ <= 1.5 * t.fixedDeltaTime;
}

int CriminalCatchZone::countButtonPresses() const {
    int n = 0;
    for (const auto& b : buttons_)
        if (const TouchButton* t = b.get()) n += t->presses;
    return n;
}

void CriminalCatchZone::onUpdate() {
    // Paused (or over), the level takes no throw: the keys and taps are the menu's.
    if (called || key.empty() || world().time().timeScale == 0) return;
    if (!holdsTagged()) {
        // -1 means there is no count to compare with, so the next visit looks up the buttons
        // afresh and ignores taps made outside.
        buttonPresses_ = -1;
        return;
    }
    // A touch player taps the HUD's button for the key; its taps count from coming in.
    if (buttonPresses_ < 0) {
        buttons_.clear();
        for (TouchButton* b : world().findObjectsOfType<TouchButton>())
            if (b->key == key) buttons_.emplace_back(b);
    }
    const int presses = countButtonPresses();
    // On the first frame inside, with 5 earlier presses, the stored count is -1, so nothing is
    // tapped and 5 is kept; a sixth press then gives 6 > 5.
    const bool tapped = buttonPresses_ >= 0 && presses > buttonPresses_;
    buttonPresses_ = presses;
    if (tapped || world().input().keyDown(key)) notice();
}

void CriminalCatchZone::onTriggerEnter(Collider& other) {
    if (called || !tagged(other)) return;
    if (key.empty()) {
        notice();
        return;
    }
    // Has to be worked out before inside_ and seenAt_ are written, or holdsTagged would already be
    // true and onNear would not fire. A second tagged collider entering meanwhile does not raise
    // it again.
    const bool fresh = !holdsTagged();
    inside_ = true;
    seenAt_ = world().time().fixedTime;
    if (fresh) onNear.invoke();
}

void CriminalCatchZone::onTriggerStay(Collider& other) {
    if (called || key.empty() || !tagged(other)) return;
    inside_ = true;
    seenAt_ = world().time().fixedTime;
}

void CriminalCatchZone::onTriggerExit(Collider& other) {
    // One tagged collider leaving clears this even if another is still inside; the other's next
    // stay sets it again.
    if (tagged(other)) inside_ = false;
}

}  // namespace tr::game
