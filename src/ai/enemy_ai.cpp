#include "ai/enemy_ai.h"

#include <algorithm>
#include <string>

#include "level/game_controller.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/transform.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/packages/damage.h"
#include "platform/packages/rider_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui.h"

namespace tr::game {

namespace {

// Matches anywhere in the name and minds case, so a numbered or suffixed copy such as "Arrow (2)"
// still counts as an arrow.
bool hasText(const std::string& s, std::string_view what) {
    return s.find(what) != std::string::npos;
}

// The hat comes off as a criminal's does: the band shown while it sits on the head (the
// hat's parent's second child) hides, and the hat's own body drops.
void knockHatOff(SceneObject& man) {
    // An explicit stack walks the whole tree below him, so the hat is found at any depth. The name
    // must match exactly, and each object that bears it is treated.
    std::vector<SceneObject*> todo{&man};
    while (!todo.empty()) {
        SceneObject* o = todo.back();
        todo.pop_back();
        for (SceneObject* c : o->children()) todo.push_back(c);
        if (o->name() != "Hat Rigged") continue;
        if (SceneObject* parent = o->parent())
            if (SceneObject* band = parent->child(1)) band->setActive(false);
        if (auto* body = o->getComponent<RigidBody>()) body->setKinematic(false);
    }
}

}  // namespace

// --- the animator ---

void EnemyAI::setAnim(bool fire, bool run, bool idle) {
    Animator* a = myAnim.get();
    if (!a) return;
    // Only he writes these three: the same again is not written (most frames).
    const uint8_t shown = static_cast<uint8_t>(fire | run << 1 | idle << 2);
    if (a == animShownOn_ && shown == animShown_) return;
    animShownOn_ = a;
    animShown_ = shown;
    a->setBool("Fire", fire);
    a->setBool("Run", run);
    a->setBool("Idle", idle);
}

void EnemyAI::Fireanim() {
    setAnim(true, false, false);
}
void EnemyAI::Runanim() {
    setAnim(false, true, false);
}
void EnemyAI::Idleanim() {
    setAnim(false, false, true);
}

// --- moving ---

void EnemyAI::startRunning() {
    // Sends him once, to where the follow point is now. Only the chase in onUpdate keeps renewing
    // the goal as the horse moves.
    if (NavMeshAgent* agent = navMesh.get(); agent && player)
        agent->setDestination(player->transform().position());
}

void EnemyAI::canFollowPlayerNow() {
    canFollowPlayer = true;
    canRun = true;
}

void EnemyAI::canRunAnyWay() {
    canFollowPlayer = false;
    canRun = true;
}

glm::vec3 EnemyAI::runAwayTarget() {
    // Unset entries are dropped before the draw, so they neither get picked nor change the odds of
    // the rest. With three live targets the draw gives 0, 1 or 2, the upper bound being left out.
    std::vector<const SceneObject*> targets;
    for (const auto& t : TargetsToMove)
        if (t) targets.push_back(t.get());
    if (!targets.empty()) {
        const int pick = world().random().range(0, static_cast<int>(targets.size()));
        return targets[static_cast<size_t>(pick)]->transform().position();
    }
    if (GameController* gc = GameController::instance.get()) return gc->getRandomAiGoal();
    world().log().errorf("gunman {}: no run-away target and no game controller; he stays",
                         object().path());
    // His own position as the goal keeps him where he is.
    return transform().position();
}

void EnemyAI::stopAgent() {
    NavMeshAgent* agent = navMesh.get();
    if (!agent || !agent->isActiveAndEnabled()) return;
    // The velocity is cleared as well as the path, so that he does not glide on while aiming or
    // idling. The agent stays stopped until onUpdate calls resume.
    agent->setVelocity({0, 0, 0});
    agent->stop();
}

// --- set-up and the frame ---

void EnemyAI::onStart() {
    // Cleared first, so that bodies already listed are not entered twice.
    rbs.clear();
    if (Hips)
        for (RigidBody* body : Hips->getComponentsInChildren<RigidBody>(true)) {
            // Kinematic bodies follow the animation instead of falling; decreaseHealth undoes this
            // at death.
            body->setKinematic(true);
            rbs.emplace_back(body);
        }
    if (!myAnim) myAnim = object().getComponentInChildren<Animator>(true);
    GameController* gc = GameController::instance.get();
    SceneObject* horse = gc ? gc->Horse.get() : nullptr;
    if (!horse) {
        world().log().errorf("gunman {}: there is no player's horse to shoot at; he stands",
                             object().path());
    } else if (SceneObject* neck = horse->findDescendant("Neck")) {
        player = neck;
    } else {
        world().log().errorf("gunman {}: the horse {} has no \"Neck\"; he follows the horse",
                             object().path(), horse->path());
        player = horse;
    }
    // Done last and whatever the horse search gave, so a gunman without a horse to follow can
    // still be shot.
    listenToPlayersShots();
}

void EnemyAI::onUpdate() {
    SceneObject* follow = player.get();
    if (!follow) return;
    const glm::vec3 here = transform().position();
    const glm::vec3 there = follow->transform().position();
    dist = glm::distance(here, there);
    NavMeshAgent* agent = navMesh.get();
    // Far from the player no one sees a gunman pass close to another: the crowd steps him
    // coarsely beyond 60 m, as it does the town's walkers.
    const bool near = dist < kSteerRange;
    if (agent) agent->avoidOthers = near;
    if (dist <= MaxDistToShoot) {
        Fireanim();
        const glm::vec3 along = there - here;
        if (glm::length(along) > 1e-5f) {
            const float t = std::clamp(lookAtSpeed * world().time().deltaTime, 0.0f, 1.0f);
            transform().setRotation(
                math::lerp(transform().rotation(), math::lookRotation(along), t));
        }
        setLocation = false;
        stopAgent();
        castShootingRay();
        return;
    }
    if (!canRun) {
        Idleanim();
        stopAgent();
        return;
    }
    Runanim();
    if (agent) agent->resume();
    if (canFollowPlayer) {
        if (agent) chase(*agent, there, near);
    } else if (!setLocation) {
        setLocation = true;
        const glm::vec3 target = runAwayTarget();
        if (agent) agent->setDestination(target);
    }
}

void EnemyAI::chase(NavMeshAgent& agent, const glm::vec3& there, bool near) {
    // Near the player he is sent to the neck every frame. Far off a new path is asked for only
    // once the neck has moved past the tolerance from where his walk was aimed (or his walk was
    // changed since, or has no path): a path search a frame for a man no one sees is waste,
    // and at that range a metre or two on the destination does not change his way.
    if (!near && chased_ && agent.destination() == chasedTo_ &&
        (agent.hasPath() || agent.pathPending()) &&
        glm::distance(there, chasedFor_) <= kRepathTolerance)
        return;
    chased_ = agent.setDestination(there);
    chasedFor_ = there;
    chasedTo_ = agent.destination();
}

// --- the shot ---

bool EnemyAI::isMine(const SceneObject& o) const {
    return &o == &object() || o.isChildOf(object());
}

void EnemyAI::castShootingRay() {
    // Both are emptied before any early return, so a frame without a hit cannot leave an older one
    // for shake to land.
    Ray_Hit = RaycastHit{};
    rayCollider_ = nullptr;
    PhysicsWorld* physics = world().system<PhysicsWorld>();
    GameController* gc = GameController::instance.get();
    SceneObject* horse = gc ? gc->Horse.get() : nullptr;
    if (!physics || !horse) return;
    const glm::vec3 from = startraypoint ? startraypoint->transform().position()
                                         : transform().position() + glm::vec3(0, 1.4f, 0);
    // Measured between the two origins, not from the gun point. With the default start 1.4 m up,
    // the ray runs parallel to that line and passes 1.4 m above the horse's origin.
    const glm::vec3 dir = horse->transform().position() - transform().position();
    if (glm::length(dir) < 1e-5f) return;  // standing on the horse's origin: no line to shoot
    // His own body never stops his shot (the horse may be behind him while he turns).
    std::optional<RaycastHit> hit = physics->raycast(from, dir, kRayLength);
    // The list of all hits is fetched only when the first hit is his own body or a child of it;
    // the first entry that is not his then replaces it.
    if (hit && isMine(hit->object())) {
        hit.reset();
        for (const RaycastHit& h : physics->raycastAll(from, dir, kRayLength))
            if (!isMine(h.object())) {
                hit = h;
                break;
            }
    }
    if (!hit) return;
    Ray_Hit = *hit;
    rayCollider_ = hit->collider;
}

void EnemyAI::effect(const Template* t, const glm::vec3& at, const glm::quat& rotation,
                     float life) {
    // A template that was not set simply means no effect.
    if (!t) return;
    if (SceneObject* made = world().instantiate(*t, at, rotation)) world().destroy(made, life);
}

void EnemyAI::audiplay() {
    if (AudioSource* source = audioSrc.get()) source->play();
    if (startraypoint)
        effect(gunMuzzle, startraypoint->transform().position(), glm::quat(1, 0, 0, 0),
               kMuzzleLife);
}

void EnemyAI::shake() {
    // Set before the hit is looked at, so the view shakes on a miss too. The flag is static and
    // shared by all gunmen: any one's stopshake ends it for all.
    playshakeanimation::once = true;
    // The shot may land some time after the ray was cast. If the collider has gone since, the
    // reference gives null, and the raw pointer in Ray_Hit is cleared too.
    Collider* hitCollider = rayCollider_.get();
    if (!hitCollider) {
        Ray_Hit.collider = nullptr;
        return;
    }
    const glm::quat none(1, 0, 0, 0);
    if (hitCollider->compareTag("Player") || hitCollider->compareTag("Horse")) {
        if (GameController* gc = GameController::instance.get())
            gc->HitEffect();
        else
            world().log().errorf(
                "gunman {}: a shot hit the player, and there is no game controller",
                object().path());
        effect(bloodEffect, Ray_Hit.point, none, kShotEffectLife);
    } else {
        effect(Featherps, Ray_Hit.point, none, kShotEffectLife);
    }
}

void EnemyAI::stopshake() {
    playshakeanimation::once = false;
}

// --- being hurt ---

float EnemyAI::health() const {
    if (const Image* img = healthImg.get()) return img->fillAmount();
    return ownHealth_;
}

void EnemyAI::Hit(SceneObject* itemThatHit) {
    if (!itemThatHit) return;
    // The place and rotation are read before the object is destroyed, because the blood needs them
    // afterwards.
    const glm::vec3 at = itemThatHit->transform().position();
    const glm::quat rotation = itemThatHit->transform().rotation();
    world().destroy(itemThatHit);
    effect(bloodEffect, at, rotation, kShotEffectLife);
}

void EnemyAI::decreaseHealth(float val) {
    if (isDead) return;
    // The clamp makes the test for zero exact: 0.05 health less 0.1 becomes 0, not -0.05.
    const float h = std::clamp(health() - val, 0.0f, 1.0f);
    if (Image* img = healthImg.get()) img->setFillAmount(h);
    // Kept in step with the image, so health() goes on from the same value if the image
    // disappears.
    ownHealth_ = h;
    if (h > 0) return;
    // The standing man's own solid colliders go, so that the limbs fall free of them. The
    // limbs' bodies, colliders and hinges, off while he stands (one capsule is his body then,
    // and limbs that only follow him would cost the physics every step), come on.
    for (Collider* c : object().getComponents<Collider>())
        if (!c->isTrigger) c->setEnabled(false);
    for (const auto& body : rbs)
        if (RigidBody* b = body.get()) {
            b->setKinematic(false);
            b->setEnabled(true);
            for (Collider* c : b->object().getComponents<Collider>()) c->setEnabled(true);
            for (HingeJoint* j : b->object().getComponents<HingeJoint>()) j->setEnabled(true);
        }
    // onUpdate does not look at isDead, so stopping his movement and fire is left to these events.
    eventsToInvokeWhenDie.invoke();
    isDead = true;
    knockHatOff(object());
}

void EnemyAI::onTriggerEnter(Collider& other) {
    if (other.compareTag("Horse")) {
        // The horse stays in contact or touches with several colliders, so after one trampling the
        // next 3 seconds of touches cost nothing. The return also keeps the horse out of the
        // checks below.
        if (isDead || horseTouched) return;
        const Transform& t = other.object().transform();
        effect(bloodEffect, t.position(), t.rotation(), kTrampleEffectLife);
        decreaseHealth(kTrampleDamage);
        horseTouched = true;
        invoke("sethorseTouched", 3);
        return;
    }
    const std::string& name = other.name();
    if (!isDead && (hasText(name, "Arrow") || hasText(name, "Bullet"))) {
        Hit(&other.object());
        decreaseHealth(healthDecreaseValue);
        return;
    }
    onTriggerStay(other);
}

void EnemyAI::onTriggerStay(Collider& other) {
    // Stays repeat while he is inside the goal. The latch lets one new target through, then holds
    // for 2 seconds so that he has time to walk out.
    if (!other.compareTag("AiGoal") || assignedDes) return;
    assignedDes = true;
    const glm::vec3 target = runAwayTarget();
    if (NavMeshAgent* agent = navMesh.get()) agent->setDestination(target);
    invoke("setAssignDest", 2);
}

// The player's shots are rays, not thrown objects: his rider tells who was hit, and a hit on
// this man's body with the gun in hand is a bullet.
void EnemyAI::listenToPlayersShots() {
    SceneObject* riderObj = nullptr;
    if (GameController* gc = GameController::instance.get()) riderObj = gc->rider.get();
    if (!riderObj) riderObj = world().findWithTag("Player");
    RiderController* rider =
        riderObj ? riderObj->getComponentInChildren<RiderController>(true) : nullptr;
    if (!rider) return;  // no player's rider (a scene without one): thrown objects still hurt
    shooter_ = rider;
    shooterListener_ = rider->listenDamage([this](const DamageRecord& hit) { shotByPlayer(hit); });
}

void EnemyAI::shotByPlayer(const DamageRecord& hit) {
    SceneObject* receiver = hit.receiver.get();
    RiderController* rider = shooter_.get();
    // Every hit the rider deals is reported, so those on others are dropped here, as are those
    // dealt without a weapon in hand.
    if (isDead || !receiver || !rider || !isMine(*receiver) || !rider->weapon()) return;
    // The direction is reversed so that the blood faces back toward the shooter.
    effect(bloodEffect, hit.point, math::lookRotation(-hit.direction), kShotEffectLife);
    decreaseHealth(healthDecreaseValue);
}

void EnemyAI::onDestroy() {
    // The listener captured `this`; left subscribed, it would be called on a destroyed gunman.
    if (RiderController* rider = shooter_.get()) rider->unlistenDamage(shooterListener_);
    shooter_ = nullptr;
}

}  // namespace tr::game
