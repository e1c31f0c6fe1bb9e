#include "platform/packages/rider_controller.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/input.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/ranged_weapon.h"
#include "platform/packages/stable.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace tr {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kGroundProbe = 4;    // metres above a drop point the ground ray starts
constexpr float kKneeHeight = 0.5f;  // metres: what is lower he steps over
constexpr float kStepDown = 0.5f;    // metres below his feet that still count as ground
constexpr float kProbeUp = 1.5f;     // metres above his feet the ground ray starts

glm::vec3 flatForward(const Transform& t) {
    glm::vec3 f = t.forward();
    f.y = 0;
    const float len = glm::length(f);
    return len > 1e-6f ? f / len : glm::vec3(0, 0, 1);
}

glm::vec3 flatRight(const glm::vec3& fwd) {
    return {fwd.z, 0, -fwd.x};
}

float approach(float v, float target, float rate) {
    if (v < target) return std::min(v + rate, target);
    return std::max(v - rate, target);
}

bool within(const SceneObject& o, const SceneObject* root) {
    return root && (&o == root || o.isChildOf(*root));
}

// Shots and blows pass through triggers (checkpoints, hazards), but not through a seated rider,
// whose capsule is a trigger only so as not to shove his horse.
bool solidToHits(const Collider& c) {
    return !c.isTrigger || c.object().getComponent<RiderController>() != nullptr;
}

// Height of what a ray straight down hit, under (x, z). Bullet's rays into the big ground box
// can land a few decimetres off its surface, so a plane's height is worked out from the plane.
float surfaceY(const RaycastHit& hit, float x, float z) {
    if (const auto* plane = dynamic_cast<const PlaneCollider*>(hit.collider)) {
        const glm::vec3 n = plane->transform().up();
        const glm::vec3 p0 = plane->transform().transformPoint(plane->center);
        if (std::abs(n.y) > 1e-3f) return p0.y - (n.x * (x - p0.x) + n.z * (z - p0.z)) / n.y;
    }
    return hit.point.y;
}

// Height of the ground under `at` (the highest solid thing a ray down meets), skipping what
// `skip` says; `fallback` when nothing is there.
template <class Skip>
float groundUnder(World& world, const glm::vec3& at, float fallback, Skip skip) {
    auto* physics = world.system<PhysicsWorld>();
    if (!physics) return fallback;
    const glm::vec3 from = at + glm::vec3(0, kGroundProbe, 0);
    std::optional<float> ground;
    for (const RaycastHit& hit : physics->raycastAll(from, {0, -1, 0}, kGroundProbe * 2)) {
        if (skip(hit.object())) continue;
        const float y = surfaceY(hit, at.x, at.z);
        if (y > at.y + 1) continue;  // a roof or a rail overhead, not the ground
        if (!ground || y > *ground) ground = y;
    }
    return ground.value_or(fallback);
}

}  // namespace

glm::vec3 LockOnTarget::aimPoint() const {
    return transform().position() + glm::vec3(0, height, 0);
}

// ---------------------------------------------------------------- health

void RiderController::ChangeHealth(float delta) {
    health += delta;
    if (deathRaised_ || health > 0) return;
    deathRaised_ = true;
    // A dead rider rides no more: the horse stops taking the keys and stands.
    if (SceneObject* h = horse.get())
        if (auto* c = h->getComponent<HorseController>()) {
            c->playerInput = false;
            c->gait = -1;
            c->setSprint(false);
        }
    lockTarget.reset();
    if (aiming) {
        aiming = false;
        onAimEnd.invoke();
    }
    speed_ = 0;
    onDeath.invokeWith(Ref<SceneObject>(&object()));
}

// ---------------------------------------------------------------- mounting

RigidBody* RiderController::body() const {
    return object().getComponent<RigidBody>();
}

bool RiderController::ignores(const SceneObject& o) const {
    return within(o, &object()) || within(o, horse.get());
}

void RiderController::setMounted(bool on) {
    // Written by content before the rider is in play: he mounts at his first frame.
    if (!object().activeInHierarchy()) {
        mountOnStart = on;
        return;
    }
    if (on)
        Mount();
    else
        Dismount();
}

bool RiderController::Mount() {
    if (dead() || mounted()) return false;
    const glm::vec3 here = transform().position();
    const Stable& stable = Stable::of(world());
    const auto& riders = stable.riders();
    std::vector<HorseController*> nearest;  // the free horses in reach at the least distance
    float bestDistance = std::numeric_limits<float>::infinity();
    for (HorseController* h : stable.horses()) {
        if (h->dead() || !h->isActiveAndEnabled()) continue;
        const float d = glm::length(h->transform().position() - here);
        if (d > mountDistance || d > bestDistance) continue;
        // A rider put away holds no horse.
        const bool taken = std::any_of(riders.begin(), riders.end(), [h](RiderController* r) {
            return r->object().activeInHierarchy() && r->horse.get() == &h->object();
        });
        if (taken) continue;
        if (d < bestDistance) nearest.clear();
        bestDistance = d;
        nearest.push_back(h);
    }
    if (nearest.empty()) return false;
    HorseController* best = nearest.front();
    // A tie goes to the horse the scene holds first (a level's start spot can stand its rider
    // as near the player's horse as a rival's): the one walk over the world, and only then.
    if (nearest.size() > 1) {
        const auto& objects = world().objects();
        const auto first = std::find_if(objects.begin(), objects.end(), [&](SceneObject* o) {
            return std::any_of(nearest.begin(), nearest.end(),
                               [o](HorseController* h) { return &h->object() == o; });
        });
        if (first != objects.end())
            for (HorseController* h : nearest)
                if (&h->object() == *first) {
                    best = h;
                    break;
                }
    }
    return mountHorse(*best);
}

bool RiderController::mountHorse(HorseController& h) {
    if (dead() || mounted() || h.dead()) return false;
    if (glm::length(h.transform().position() - transform().position()) > mountDistance)
        return false;
    SceneObject& seatObject = h.object();
    SceneObject* seat = seatObject.findChild("Saddle");
    if (!seat) seat = &seatObject;
    if (RigidBody* b = body()) {
        wasKinematic_ = b->isKinematic;
        b->stop();
        b->setKinematic(true);
    }
    // Seated, the rider's own colliders must not shove the horse he sits on.
    triggers_.clear();
    // Nor are they a pair with it at all: his capsule sits inside the horse's, an overlap the
    // physics would test every step for nothing. A shot finds him by its ray all the same.
    auto* physics = world().system<PhysicsWorld>();
    horseBody_ = seatObject.getComponent<RigidBody>();
    for (Collider* c : object().getComponents<Collider>()) {
        triggers_.emplace_back(c, c->isTrigger);
        c->setTrigger(true);
        if (physics && horseBody_) physics->ignoreCollision(*c, *horseBody_);
    }
    horse = &seatObject;
    seat_ = seat;
    seated_ = true;
    followed_ = false;
    followSeat();
    speed_ = 0;
    h.playerInput = playerInput;
    onMount.invokeWith(true);
    return true;
}

bool RiderController::Dismount() {
    SceneObject* h = horse.get();
    if (!h) return false;
    auto* hc = h->getComponent<HorseController>();
    if (hc) {
        hc->playerInput = false;
        hc->gait = -1;
        hc->setSprint(false);
    }
    const glm::vec3 fwd = flatForward(h->transform());
    glm::vec3 at = h->transform().position() - flatRight(fwd) * dismountDistance;
    at.y = groundUnder(world(), at, h->transform().position().y,
                       [&](const SceneObject& o) { return ignores(o); });
    horse.reset();
    seat_.reset();
    transform().setPositionAndRotation(
        at, glm::angleAxis(std::atan2(fwd.x, fwd.z), glm::vec3(0, 1, 0)));
    standUp();
    onDismount.invokeWith(false);
    return true;
}

void RiderController::standUp() {
    seated_ = false;
    hasYaw_ = false;
    auto* physics = world().system<PhysicsWorld>();
    RigidBody* horseBody = horseBody_.get();
    for (auto& [c, trigger] : triggers_)
        if (Collider* col = c.get()) {
            col->setTrigger(trigger);
            if (physics && horseBody) physics->ignoreCollision(*col, *horseBody, false);
        }
    triggers_.clear();
    horseBody_.reset();
    if (RigidBody* b = body()) {
        b->setKinematic(wasKinematic_);
        b->stop();
    }
}

void RiderController::ToggleMount() {
    if (mounted())
        Dismount();
    else
        Mount();
}

// ---------------------------------------------------------------- on foot

void RiderController::drive(float forward, float turn, bool run) {
    driven_ = true;
    forward_ = std::clamp(forward, -1.0f, 1.0f);
    turn_ = std::clamp(turn, -1.0f, 1.0f);
    run_ = run;
}

void RiderController::followSeat() {
    SceneObject* seat = seat_.get();
    if (!seat || dead()) return;
    // Neither the saddle nor he moved since he was set in it: nothing to write (each write
    // costs his colliders a move in the physics).
    const uint64_t seatAt = seat->transform().worldVersion();
    if (followed_ && seatAt == seatVersion_ && transform().worldVersion() == ownVersion_) return;
    const glm::vec3 fwd = flatForward(seat->transform());
    transform().setPositionAndRotation(
        seat->transform().position(), glm::angleAxis(std::atan2(fwd.x, fwd.z), glm::vec3(0, 1, 0)));
    followed_ = true;
    seatVersion_ = seatAt;
    ownVersion_ = transform().worldVersion();
}

void RiderController::onLateUpdate() {
    if (mounted()) followSeat();  // where the physics step has carried the horse
}

void RiderController::onFixedUpdate() {
    const bool commanded = driven_;
    driven_ = false;
    if (mounted()) {
        followSeat();
        return;
    }
    if (seated_) standUp();  // the horse was destroyed under him: he stands where he was
    if (dead()) return;
    // Nobody drives this rider and he is still: he stands, or his body is the physics' alone.
    if (!commanded && !playerInput && speed_ == 0 && fallSpeed_ == 0) return;
    RigidBody* b = body();
    // The game holds a rider still by freezing his body where it is.
    if (b && b->freezePositionX && b->freezePositionY && b->freezePositionZ) return;
    float forward = 0, turn = 0;
    bool run = false;
    if (commanded) {
        forward = forward_;
        turn = turn_;
        run = run_;
    } else if (playerInput) {
        const Input& in = world().input();
        if (in.key("W") || in.key("Up")) forward += 1;
        if (in.key("S") || in.key("Down")) forward -= 1;
        if (in.key("A") || in.key("Left")) turn -= 1;
        if (in.key("D") || in.key("Right")) turn += 1;
        for (const char* k : {"LeftShift", "RightShift", "Shift"}) run = run || in.key(k);
    } else if (speed_ == 0 && fallSpeed_ == 0) {
        return;  // nobody drives this rider: he stands, or his body is the physics' alone
    }
    const float dt = world().time().fixedDeltaTime;
    const float target = forward > 0   ? forward * (run ? runSpeed : walkSpeed)
                         : forward < 0 ? forward * backSpeed
                                       : 0;

    const glm::vec3 fwd = flatForward(transform());
    const float seen = std::atan2(fwd.x, fwd.z);
    float d = seen - yaw_;
    d = std::atan2(std::sin(d), std::cos(d));
    if (!hasYaw_ || std::abs(d) > 0.03f) yaw_ = seen;  // turned from outside: take it over
    hasYaw_ = true;
    const float yawRate = turn * turnRate * kPi / 180;
    yaw_ += yawRate * dt;
    if (yawRate != 0 || d != 0) transform().setRotation(glm::angleAxis(yaw_, glm::vec3(0, 1, 0)));
    const glm::vec3 heading(std::sin(yaw_), 0, std::cos(yaw_));

    const bool dynamic = b && !b->isKinematic;
    const float v0 = dynamic ? glm::dot(b->velocity(), heading) : speed_;
    speed_ = approach(v0, target, acceleration * dt);
    if (std::abs(speed_) < 1e-4f && target == 0) speed_ = 0;
    if (!dynamic) {
        walk(heading, dt);
        return;
    }
    walked += std::abs(speed_) * dt;
    glm::vec3 vel = b->velocity();
    vel.x = heading.x * speed_;
    vel.z = heading.z * speed_;
    b->setVelocity(vel);
    b->setAngularVelocity({0, 0, 0});
}

void RiderController::walk(const glm::vec3& heading, float dt) {
    const glm::vec3 here = transform().position();
    auto* physics = world().system<PhysicsWorld>();
    if (!physics) {
        walked += std::abs(speed_) * dt;
        transform().setPosition(here + heading * (speed_ * dt));
        return;
    }
    auto skip = [this](const SceneObject& o) { return ignores(o); };
    float step = speed_ * dt;
    if (step != 0) {
        // Something solid within a capsule's radius along the way, at the knees or the chest,
        // stops him.
        const auto* capsule = object().getComponent<CapsuleCollider>();
        const float radius = capsule ? capsule->radius : 0.4f;
        const glm::vec3 dir = heading * (step > 0 ? 1.0f : -1.0f);
        for (float h : {kKneeHeight, chestHeight})
            for (const RaycastHit& hit :
                 physics->raycastAll(here + glm::vec3(0, h, 0), dir, radius + std::abs(step)))
                if (!skip(hit.object())) {
                    step = 0;
                    speed_ = 0;
                    break;
                }
    }
    walked += std::abs(step);
    glm::vec3 next = here + heading * step;
    // The feet follow the ground up a step or down a slope; with none near he falls.
    std::optional<float> ground;
    // (Short rays straight down into the big ground box can miss it: the probe starts well up.)
    const glm::vec3 probe = next + glm::vec3(0, kProbeUp, 0);
    // The highest surface below the knees (not the nearest hit: see surfaceY).
    for (const RaycastHit& hit : physics->raycastAll(probe, {0, -1, 0}, kProbeUp + kStepDown)) {
        if (skip(hit.object())) continue;
        const float y = surfaceY(hit, next.x, next.z);
        if (y <= next.y + kKneeHeight && (!ground || y > *ground)) ground = y;
    }
    if (ground && fallSpeed_ == 0) {
        if (step != 0 || std::abs(*ground - next.y) > 0.01f) next.y = *ground;
    } else {
        fallSpeed_ += 9.81f * dt;
        next.y -= fallSpeed_ * dt;
        if (ground && next.y <= *ground) {
            next.y = *ground;
            fallSpeed_ = 0;
        }
    }
    if (next != here) transform().setPosition(next);
}

glm::vec3 RiderController::velocity() const {
    if (SceneObject* h = horse.get())
        if (auto* hb = h->getComponent<RigidBody>()) return hb->velocity();
    if (RigidBody* b = body()) return b->velocity();
    return flatForward(transform()) * speed_;
}

// ---------------------------------------------------------------- keys

void RiderController::onStart() {
    // The level may bring the horse a moment after the rider is in play: he keeps looking for
    // one in reach until he mounts or sets off on foot.
    mountPending_ = mountOnStart && !mounted();
    if (mountPending_ && Mount()) mountPending_ = false;
    if (slot > 0) equip(slot, true);
}

void RiderController::onCreate() {
    Stable::of(world()).add(*this);
}

void RiderController::onDestroy() {
    if (auto* stable = world().system<Stable>()) stable->remove(*this);
}

void RiderController::onDisable() {
    driven_ = false;
}

void RiderController::onUpdate() {
    if (SceneObject* t = lockTarget.get()) {
        auto* mark = t->getComponent<LockOnTarget>();
        auto* other = t->getComponentInParent<RiderController>();
        const bool gone = !t->activeInHierarchy() || !mark || !mark->isActiveAndEnabled() ||
                          (other && other->dead()) ||
                          glm::length(mark->aimPoint() - aimOrigin()) > lockOnRange;
        if (gone) lockTarget.reset();
    }
    if (mountPending_) {
        if (mounted() || dead() || walked > 0 || Mount()) mountPending_ = false;
    }
    if (playerInput && !dead()) readKeys();
}

void RiderController::readKeys() {
    const Input& in = world().input();
    // Most frames nothing was pressed: the aim's release is all there is to look for.
    if (!in.anyKeyDown()) {
        if ((in.keyUp("K") || in.keyUp("MouseRight")) && !in.key("K") && !in.key("MouseRight"))
            SetAiming(false);
        return;
    }
    if (in.keyDown("E")) ToggleMount();
    if (in.keyDown("Tab")) ToggleLockOn();
    if (in.keyDown("Q")) SwitchSwordHand();
    if (buttonKeys) {
        if (in.keyDown("F")) CallHorse();
        if (in.keyDown("R"))
            if (RangedWeapon* gun = weapon()) gun->Reload();
        static const char* const kSlots[] = {"1", "2", "3", "4"};
        for (int i = 0; i < 4; ++i)
            if (in.keyDown(kSlots[i]) && i < static_cast<int>(weapons.size())) SelectSlot(i + 1);
        if (in.keyDown("0")) SelectSlot(0);
        if (in.keyDown("WheelUp")) NextSlot();
        if (in.keyDown("WheelDown")) PreviousSlot();
    }
    // Edges only, so that an aim begun by an operation (a HUD button) is not ended by keys
    // nobody touched.
    if (in.keyDown("K") || in.keyDown("MouseRight")) SetAiming(true);
    if ((in.keyUp("K") || in.keyUp("MouseRight")) && !in.key("K") && !in.key("MouseRight"))
        SetAiming(false);
    if (in.keyDown("J") || in.keyDown("MouseLeft")) Fire();
}

// ---------------------------------------------------------------- weapons

RangedWeapon* RiderController::weapon() const {
    if (weapons.empty()) return RangedWeapon::current();
    if (slot <= 0 || slot > static_cast<int>(weapons.size())) return nullptr;
    SceneObject* o = weapons[static_cast<size_t>(slot - 1)].get();
    return o ? o->getComponent<RangedWeapon>() : nullptr;
}

void RiderController::equip(int index, bool on) {
    if (index <= 0 || index > static_cast<int>(weapons.size())) return;
    SceneObject* o = weapons[static_cast<size_t>(index - 1)].get();
    auto* gun = o ? o->getComponent<RangedWeapon>() : nullptr;
    if (!gun) return;
    if (on)
        gun->Equip();
    else
        gun->Unequip();
}

void RiderController::SelectSlot(int index) {
    if (index < 0 || index > static_cast<int>(weapons.size())) {
        world().log().errorf("rider '{}': no weapon slot {} (it has slots 0 to {}); slot {} stays",
                             object().name(), index, weapons.size(), slot);
        return;
    }
    if (index == slot || dead()) return;
    equip(slot, false);
    slot = index;
    equip(slot, true);
    if (slot == 0) onSwordSide.invokeWith(swordRightSide);  // the sword is drawn
}

void RiderController::NextSlot() {
    SelectSlot((slot + 1) % (static_cast<int>(weapons.size()) + 1));
}

void RiderController::PreviousSlot() {
    const int n = static_cast<int>(weapons.size()) + 1;
    SelectSlot((slot + n - 1) % n);
}

void RiderController::SwitchSwordHand() {
    if (dead()) return;
    swordRightSide = !swordRightSide;
    onSwordSide.invokeWith(swordRightSide);
}

void RiderController::SetAiming(bool on) {
    if (on && dead()) return;
    if (on == aiming) return;
    aiming = on;
    if (on)
        onAimStart.invoke();
    else
        onAimEnd.invoke();
}

// ---------------------------------------------------------------- aim and lock-on

glm::vec3 RiderController::aimOrigin() const {
    return transform().position() + glm::vec3(0, mounted() ? seatedChestHeight : chestHeight, 0);
}

glm::vec3 RiderController::aimDirection() const {
    if (SceneObject* t = lockTarget.get())
        if (auto* mark = t->getComponent<LockOnTarget>()) {
            const glm::vec3 d = mark->aimPoint() - aimOrigin();
            if (glm::length(d) > 1e-4f) return glm::normalize(d);
        }
    return flatForward(transform());
}

SceneObject* RiderController::findLockOnTarget() const {
    const glm::vec3 from = aimOrigin();
    const glm::vec3 fwd = flatForward(transform());
    const float cosLimit = std::cos(lockOnAngle * kPi / 180);
    SceneObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (LockOnTarget* mark : world().findObjectsOfType<LockOnTarget>()) {
        if (!mark->enabled() || ignores(mark->object())) continue;
        if (auto* other = mark->object().getComponentInParent<RiderController>();
            other && other->dead())
            continue;
        glm::vec3 to = mark->aimPoint() - from;
        const float distance = glm::length(to);
        if (distance > lockOnRange || distance >= bestDistance) continue;
        to.y = 0;
        const float flat = glm::length(to);
        if (flat > 1e-4f && glm::dot(to / flat, fwd) < cosLimit) continue;
        best = &mark->object();
        bestDistance = distance;
    }
    return best;
}

void RiderController::ToggleLockOn() {
    if (lockTarget) {
        lockTarget.reset();
        return;
    }
    if (dead()) return;
    lockTarget = findLockOnTarget();
    if (SceneObject* t = lockTarget.get()) onLockOn.invokeWith(Ref<SceneObject>(t));
}

// ---------------------------------------------------------------- hits

int RiderController::listenDamage(std::function<void(const DamageRecord&)> callback) {
    listeners_.emplace_back(nextListener_, std::move(callback));
    return nextListener_++;
}

void RiderController::unlistenDamage(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void RiderController::deal(SceneObject& receiver, const glm::vec3& direction,
                           const glm::vec3& point, float amount) {
    DamageRecord record;
    record.receiver = &receiver;
    record.direction = direction;
    record.damager = &object();
    record.point = point;
    record.amount = amount;
    lastDamage = record;
    lastHit = &receiver;
    ++hits;
    const Ref<SceneObject> hit(&receiver);
    onDamage.invokeWith(hit);
    const auto listeners = listeners_;  // a listener may stop listening while it is called
    for (const auto& [id, callback] : listeners) callback(record);
    if (SceneObject* r = hit.get())
        if (auto* victim = r->getComponentInParent<RiderController>(); victim && victim != this)
            victim->ChangeHealth(-amount);
}

void RiderController::MeleeAttack(int side) {
    if (meleeSideFilter)
        side = meleeSideFilter(side);
    else if (!swordRightSide)
        side = -side;
    lastStrikeSide = side;
    ++strikes;
    auto* physics = world().system<PhysicsWorld>();
    if (!physics || dead()) return;
    const glm::vec3 fwd = flatForward(transform());
    const glm::vec3 centre = aimOrigin() + fwd * meleeReach +
                             flatRight(fwd) * (0.35f * static_cast<float>(side > 0 ? 1 : -1));
    // One blow per thing struck, however many colliders it has.
    std::vector<SceneObject*> struck;
    std::vector<RiderController*> riders;
    for (Collider* c : physics->overlapSphere(centre, meleeRadius, TriggerHits::Collide)) {
        SceneObject& o = c->object();
        if (!solidToHits(*c) || ignores(o) ||
            std::find(struck.begin(), struck.end(), &o) != struck.end())
            continue;
        RiderController* r = o.getComponentInParent<RiderController>();
        if (r && std::find(riders.begin(), riders.end(), r) != riders.end()) continue;
        struck.push_back(&o);
        if (r) riders.push_back(r);
    }
    for (SceneObject* o : struck) deal(*o, fwd, o->transform().position(), meleeDamage);
}

void RiderController::Fire() {
    if (dead()) return;
    RangedWeapon* gun = weapon();
    if (!gun) {
        onFire.invoke();
        MeleeAttack(1);
        return;
    }
    if (!gun->fire()) return;
    ++shots;
    onFire.invoke();
    auto* physics = world().system<PhysicsWorld>();
    if (!physics) return;
    const glm::vec3 from = aimOrigin();
    const glm::vec3 dir = aimDirection();
    for (const RaycastHit& hit : physics->raycastAll(from, dir, gun->range, TriggerHits::Collide)) {
        if (ignores(hit.object()) || !solidToHits(*hit.collider)) continue;
        deal(hit.object(), dir, hit.point, gun->damage);
        return;
    }
}

// ---------------------------------------------------------------- inventory

void RiderInventory::DestroyAllItems() {
    for (auto& item : items)
        if (SceneObject* o = item.get()) world().destroy(o);
    items.clear();
}

void RiderInventory::dropAllItems() {
    const glm::vec3 centre = transform().position();
    SceneObject* rider = &object();
    const auto* rc = object().getComponent<RiderController>();
    SceneObject* horse = rc ? rc->horse.get() : nullptr;
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
        SceneObject* item = items[static_cast<size_t>(i)].get();
        if (!item) continue;
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        glm::vec3 at = centre + glm::vec3(std::sin(a), 0, std::cos(a)) * dropRadius;
        at.y = groundUnder(world(), at, centre.y, [&](const SceneObject& o) {
            return within(o, rider) || within(o, horse) || within(o, item);
        });
        item->setParent(nullptr);
        item->transform().setPosition(at);
    }
    items.clear();
}

// ---------------------------------------------------------------- hazards

void RiderHazard::onTriggerEnter(Collider& other) {
    RiderController* r = other.object().getComponentInParent<RiderController>();
    if (!r) return;
    // A rider may leave without an exit (his capsule turned trigger as he mounted): a fresh
    // enter starts him over.
    std::erase_if(inside_, [r](const Inside& in) { return !in.rider || in.rider.get() == r; });
    inside_.push_back({r, world().time().time + interval});
    r->ChangeHealth(-damage);
}

void RiderHazard::onTriggerStay(Collider& other) {
    RiderController* r = other.object().getComponentInParent<RiderController>();
    if (!r) return;
    const double now = world().time().time;
    for (Inside& in : inside_)
        if (in.rider.get() == r && now + 1e-6 >= in.nextHit) {
            in.nextHit = now + interval;
            r->ChangeHealth(-damage);
        }
}

void RiderHazard::onTriggerExit(Collider& other) {
    RiderController* r = other.object().getComponentInParent<RiderController>();
    std::erase_if(inside_, [r](const Inside& in) { return !in.rider || in.rider.get() == r; });
}

void registerRiderTypes(TypeRegistry& reg) {
    reg.type<RiderController>("RiderController")
        .base<Component>()
        .field("health", &RiderController::health)
        .field("playerInput", &RiderController::playerInput)
        .field("buttonKeys", &RiderController::buttonKeys)
        .field("walkSpeed", &RiderController::walkSpeed)
        .field("runSpeed", &RiderController::runSpeed)
        .field("backSpeed", &RiderController::backSpeed)
        .field("turnRate", &RiderController::turnRate)
        .field("acceleration", &RiderController::acceleration)
        .field("mountDistance", &RiderController::mountDistance)
        .field("dismountDistance", &RiderController::dismountDistance)
        .field("mountOnStart", &RiderController::mountOnStart)
        .field("onMount", &RiderController::onMount)
        .field("onDismount", &RiderController::onDismount)
        .field("onCallHorse", &RiderController::onCallHorse)
        .field("chestHeight", &RiderController::chestHeight)
        .field("seatedChestHeight", &RiderController::seatedChestHeight)
        .field("meleeReach", &RiderController::meleeReach)
        .field("meleeRadius", &RiderController::meleeRadius)
        .field("meleeDamage", &RiderController::meleeDamage)
        .field("lockOnRange", &RiderController::lockOnRange)
        .field("lockOnAngle", &RiderController::lockOnAngle)
        .field("swordRightSide", &RiderController::swordRightSide)
        .field("weapons", &RiderController::weapons)
        .field("slot", &RiderController::slot)
        .field("onDamage", &RiderController::onDamage)
        .field("onDeath", &RiderController::onDeath)
        .field("onSwordSide", &RiderController::onSwordSide)
        .field("onAimStart", &RiderController::onAimStart)
        .field("onAimEnd", &RiderController::onAimEnd)
        .field("onLockOn", &RiderController::onLockOn)
        .field("onFire", &RiderController::onFire)
        .field("horse", &RiderController::horse)
        .field("lockTarget", &RiderController::lockTarget)
        .field("lastHit", &RiderController::lastHit)
        .field("aiming", &RiderController::aiming)
        .field("lastStrikeSide", &RiderController::lastStrikeSide)
        .field("strikes", &RiderController::strikes)
        .field("shots", &RiderController::shots)
        .field("hits", &RiderController::hits)
        .field("walked", &RiderController::walked)
        .property("mounted", &RiderController::mounted, &RiderController::setMounted)
        .op("ChangeHealth", &RiderController::ChangeHealth)
        .op("MeleeAttack", &RiderController::MeleeAttack)
        .op("Mount", &RiderController::Mount)
        .op("Dismount", &RiderController::Dismount)
        .op("ToggleMount", &RiderController::ToggleMount)
        .op("CallHorse", &RiderController::CallHorse)
        .op("Fire", &RiderController::Fire)
        .op("SetAiming", &RiderController::SetAiming)
        .op("ToggleLockOn", &RiderController::ToggleLockOn)
        .op("SelectSlot", &RiderController::SelectSlot)
        .op("NextSlot", &RiderController::NextSlot)
        .op("PreviousSlot", &RiderController::PreviousSlot)
        .op("SwitchSwordHand", &RiderController::SwitchSwordHand);
    reg.type<RiderInventory>("RiderInventory")
        .base<Component>()
        .field("items", &RiderInventory::items)
        .field("dropRadius", &RiderInventory::dropRadius)
        .op("DestroyAllItems", &RiderInventory::DestroyAllItems)
        .op("dropAllItems", &RiderInventory::dropAllItems);
    reg.type<LockOnTarget>("LockOnTarget").base<Component>().field("height", &LockOnTarget::height);
    reg.type<RiderHazard>("RiderHazard")
        .base<Component>()
        .field("damage", &RiderHazard::damage)
        .field("interval", &RiderHazard::interval);
}

}  // namespace tr
