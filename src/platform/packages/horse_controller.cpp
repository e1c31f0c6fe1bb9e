#include "platform/packages/horse_controller.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/animator.h"
#include "platform/input.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/navigation/navigation.h"
#include "platform/packages/stable.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace tr {

bool FieldCodec<HorseSpeed>::read(const nlohmann::json& j, HorseSpeed& out, ResolveContext& ctx,
                                  std::string& err) {
    if (!j.is_object())
        return err = "expected a horse speed {name, animationSpeed, position}", false;
    HorseSpeed s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        bool ok = k == "name"             ? FieldCodec<std::string>::read(*it, s.name, ctx, err)
                  : k == "animationSpeed" ? FieldCodec<float>::read(*it, s.animationSpeed, ctx, err)
                  : k == "position"       ? FieldCodec<float>::read(*it, s.position, ctx, err)
                                          : (err = "unknown key '" + k +
                                             "' of a horse speed (name, animationSpeed, "
                                                   "position)",
                                       false);
        if (!ok) return false;
    }
    out = std::move(s);
    return true;
}

nlohmann::json FieldCodec<HorseSpeed>::write(const HorseSpeed& s) {
    return {{"name", s.name}, {"animationSpeed", s.animationSpeed}, {"position", s.position}};
}

bool FieldCodec<HorseSpeedSet>::read(const nlohmann::json& j, HorseSpeedSet& out,
                                     ResolveContext& ctx, std::string& err) {
    if (!j.is_object()) return err = "expected a horse speed set {name, speeds}", false;
    HorseSpeedSet s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        bool ok =
            k == "name" ? FieldCodec<std::string>::read(*it, s.name, ctx, err)
            : k == "speeds"
                ? FieldCodec<std::vector<HorseSpeed>>::read(*it, s.speeds, ctx, err)
                : (err = "unknown key '" + k + "' of a horse speed set (name, speeds)", false);
        if (!ok) return false;
    }
    out = std::move(s);
    return true;
}

nlohmann::json FieldCodec<HorseSpeedSet>::write(const HorseSpeedSet& s) {
    return {{"name", s.name}, {"speeds", FieldCodec<std::vector<HorseSpeed>>::write(s.speeds)}};
}

HorseSpeed* HorseController::speed(int set, int index) {
    if (set < 0 || set >= static_cast<int>(speedSets.size())) {
        world().log().errorf("horse controller on '{}': no speed set {} (it has {})",
                             object().name(), set, speedSets.size());
        return nullptr;
    }
    auto& speeds = speedSets[static_cast<size_t>(set)].speeds;
    if (index < 0 || index >= static_cast<int>(speeds.size())) {
        world().log().errorf("horse controller on '{}': speed set {} has no speed {} (it has {})",
                             object().name(), set, index, speeds.size());
        return nullptr;
    }
    return &speeds[static_cast<size_t>(index)];
}

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kGroundProbe = 0.25f;  // metres below the feet that still count as ground

// The gaits a horse without a speed set rides with: walk, trot, canter, gallop, sprint.
const std::vector<HorseSpeed>& defaultGaits() {
    static const std::vector<HorseSpeed> gaits = {{"Walk", 1, 1.8f},
                                                  {"Trot", 1, 4},
                                                  {"Canter", 1, 6},
                                                  {"Gallop", 1, 12},
                                                  {"Sprint", 1.2f, 14}};
    return gaits;
}

float approach(float v, float target, float up, float down, float dt) {
    // Speeding up away from zero uses `up`; anything that brings the speed towards zero or
    // across it brakes.
    const bool speedingUp = std::abs(target) > std::abs(v) && target * v >= 0;
    const float rate = (speedingUp ? up : down) * dt;
    if (v < target) return std::min(v + rate, target);
    return std::max(v - rate, target);
}

// An angle brought into [-pi, pi].
float wrapAngle(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

// Heading (unit, in the ground plane) of a rotation.
glm::vec3 flatForward(const Transform& t) {
    glm::vec3 f = t.forward();
    f.y = 0;
    const float len = glm::length(f);
    return len > 1e-6f ? f / len : glm::vec3(0, 0, 1);
}

}  // namespace

HorseBoolEvent& HorseBoolEvent::named(const std::string& name) {
    static std::map<std::string, std::unique_ptr<HorseBoolEvent>, std::less<>> events;
    auto& e = events[name];
    if (!e) e = std::make_unique<HorseBoolEvent>(name);
    return *e;
}

void HorseBoolEvent::Raise(bool value) {
    ++raises;
    last = value;
    const auto listeners = listeners_;  // a listener may stop listening while it is called
    for (const auto& [id, callback] : listeners) callback(value);
}

int HorseBoolEvent::listen(std::function<void(bool)> callback) {
    listeners_.emplace_back(nextId_, std::move(callback));
    return nextId_++;
}

void HorseBoolEvent::unlisten(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

bool FieldCodec<HorseBoolEvent*>::read(const nlohmann::json& j, HorseBoolEvent*& out,
                                       ResolveContext&, std::string& err) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string() || j.get<std::string>().empty())
        return err = "expected the name of a horse event", false;
    out = &HorseBoolEvent::named(j.get<std::string>());
    return true;
}

nlohmann::json FieldCodec<HorseBoolEvent*>::write(const HorseBoolEvent* e) {
    return e ? nlohmann::json(e->name) : nlohmann::json(nullptr);
}

void HorseController::activateState(const std::string& id) {
    activeState = id;
    if (dead()) {
        gait = -1;
        sprinting = false;
        backing_ = false;
        jumpAsked_ = false;
        speed_ = 0;
        steer_ = 0;
    }
    setAnimatorState();
}

void HorseController::setAnimatorState() {
    if (auto* animator = object().getComponentInChildren<Animator>(true))
        animator->setInteger("State", dead() ? deathAnimatorState : 0);
}

int HorseController::gaitCount() const {
    return speedSets.empty() ? static_cast<int>(defaultGaits().size())
                             : static_cast<int>(speedSets.front().speeds.size());
}

float HorseController::gaitSpeed(int index) const {
    if (index < 0 || index >= gaitCount()) return 0;
    const auto& gaits = speedSets.empty() ? defaultGaits() : speedSets.front().speeds;
    return gaits[static_cast<size_t>(index)].position;
}

float HorseController::turnRadius(float v) const {
    const float walk = gaitSpeed(0);
    const float top = gaitSpeed(gaitCount() - 1);
    v = std::abs(v);
    if (top <= walk || v <= walk) return turnRadiusWalk;
    const float t = std::min((v - walk) / (top - walk), 1.0f);
    return turnRadiusWalk + (turnRadiusTop - turnRadiusWalk) * t;
}

void HorseController::faster() {
    if (dead()) return;
    backing_ = false;
    // The last gait is the sprint; the keys ride up to the one before it.
    const int highest = std::max(gaitCount() - 2, 0);
    gait = std::min(gait + 1, highest);
}

void HorseController::slower() {
    if (dead()) return;
    gait = std::max(gait - 1, -1);
}

void HorseController::setSprint(bool on) {
    if (dead() && on) return;
    sprinting = on;
}

void HorseController::jump() {
    if (!dead()) jumpAsked_ = true;
}

void HorseController::drive(int gaitIndex, float steer) {
    driven_ = true;
    aiGait_ = std::clamp(gaitIndex, -1, gaitCount() - 1);
    aiSteer_ = std::clamp(steer, -1.0f, 1.0f);
}

RigidBody* HorseController::body() const {
    return object().getComponent<RigidBody>();
}

float HorseController::forwardSpeed() const {
    const glm::vec3 f = flatForward(transform());
    if (RigidBody* b = body(); b && !b->isKinematic) return glm::dot(b->velocity(), f);
    return speed_;
}

bool HorseController::grounded() const {
    auto* physics = world().system<PhysicsWorld>();
    if (!physics) return true;  // nothing to fall through: the horse stands where it is
    const RigidBody* own = body();
    const glm::vec3 from = transform().position() + glm::vec3(0, 0.5f, 0);
    for (const RaycastHit& hit : physics->raycastAll(from, {0, -1, 0}, 0.5f + kGroundProbe)) {
        if (own && hit.rigidBody == own) continue;
        if (&hit.object() == &object()) continue;
        return true;
    }
    return false;
}

void HorseController::onCreate() {
    Stable::of(world()).add(*this);
}

void HorseController::onDestroy() {
    if (auto* stable = world().system<Stable>()) stable->remove(*this);
}

void HorseController::onEnable() {
    listening_ = sprintEvent;  // the event may be changed later; this is the one to leave
    if (listening_) sprintListen_ = listening_->listen([this](bool on) { setSprint(on); });
    hasLast_ = false;
    travelled = 0;
}

void HorseController::onDisable() {
    if (listening_ && sprintListen_) listening_->unlisten(sprintListen_);
    listening_ = nullptr;
    sprintListen_ = 0;
}

void HorseController::onUpdate() {
    // Key edges live for one frame, so presses are read here; held keys are read each step.
    if (!playerInput || dead()) return;
    const Input& in = world().input();
    if (in.anyKeyDown()) {
        if (in.keyDown("W") || in.keyDown("Up")) faster();
        if (in.keyDown("S") || in.keyDown("Down")) slower();
        if (in.keyDown("Space")) jump();
    }
    // Either Shift key sprints (the names the window and the console share); "Shift" is kept as
    // a short name for scripts. The sprint follows whether one is held, so a tap within one frame
    // changes nothing.
    bool shift = false;
    for (const char* k : {"LeftShift", "RightShift", "Shift"}) shift = shift || in.key(k);
    if (shift != shiftHeld_) {
        shiftHeld_ = shift;
        if (sprintEvent)
            sprintEvent->Raise(shift);
        else
            setSprint(shift);
    }
}

void HorseController::onFixedUpdate() {
    RigidBody* b = body();
    const bool kinematic = b && b->isKinematic;
    const glm::vec3 here = transform().position();
    const glm::vec3 fwd = flatForward(transform());
    if (hasLast_) travelled += glm::dot(here - lastPos_, fwd);
    lastPos_ = here;
    hasLast_ = true;
    const bool aiStep = driven_;
    driven_ = false;
    if (dead() || kinematic) return;  // the game holds a dead horse still

    const float dt = world().time().fixedDeltaTime;
    float target = 0;
    if (aiStep) {
        steer_ = aiSteer_;
        target = gaitSpeed(aiGait_);
    } else {
        steer_ = 0;
        if (playerInput) {
            const Input& in = world().input();
            if (in.key("A") || in.key("Left")) steer_ -= 1;
            if (in.key("D") || in.key("Right")) steer_ += 1;
            backing_ = gait < 0 && (in.key("S") || in.key("Down"));
        }
        target = sprinting ? gaitSpeed(gaitCount() - 1) : backing_ ? -backSpeed : gaitSpeed(gait);
    }

    // Start from what the body really does along its heading, so a wall or a fall slows it.
    float v = b ? glm::dot(b->velocity(), fwd) : speed_;
    v = approach(v, target, acceleration, braking, dt);
    speed_ = v;

    // Yaw rate: on the spot at spinRate, at speed v / radius; the radius grows with speed.
    const float walk = std::max(gaitSpeed(0), 0.1f);
    const float av = std::abs(v);
    const float spin = spinRate * kPi / 180;
    const float rate =
        av < walk ? spin + (walk / turnRadiusWalk - spin) * (av / walk) : av / turnRadius(av);
    const float yawRate = steer_ * rate * (v < -0.05f ? -1.0f : 1.0f);

    if (!b) {
        jumpAsked_ = false;  // nothing to push off with
        const glm::quat turn = glm::angleAxis(yawRate * dt, glm::vec3(0, 1, 0));
        transform().setPositionAndRotation(here + fwd * (v * dt),
                                           glm::normalize(turn * transform().rotation()));
        return;
    }
    // The heading is the controller's: contacts may not twist the horse. A rotation set from
    // outside (the level placing the horse) is taken over.
    const float seen = std::atan2(fwd.x, fwd.z);
    float d = seen - yaw_;
    d = wrapAngle(d);
    if (!hasYaw_ || std::abs(d) > 0.03f) yaw_ = seen;
    hasYaw_ = true;
    yaw_ = wrapAngle(yaw_ + yawRate * dt);  // kept small: a horse circles for hours
    // A turning body turns itself onto the heading over the step, by a spin that also takes
    // back what contacts twisted it: a pose written each step would cost the body a second
    // move in the physics. Going straight, a twist is set right by the pose (a spin would
    // drag the feet sideways), as is every turn of a body frozen about y.
    const float miss = wrapAngle(yaw_ - seen);
    float turnRate = 0;  // rad/s about y over this step
    if (yawRate == 0 || b->freezeRotationY) {
        if (miss != 0) transform().setRotation(glm::angleAxis(yaw_, glm::vec3(0, 1, 0)));
    } else {
        // The physics' angular drag would take a little off the spin: given back beforehand.
        turnRate = miss / dt * (1 + std::max(0.0f, b->angularDrag) * dt);
    }
    const glm::vec3 heading(std::sin(yaw_), 0, std::cos(yaw_));
    glm::vec3 vel = b->velocity();
    if (inAir_ && vel.y <= 0.1f && grounded()) inAir_ = false;
    vel.x = heading.x * v;
    vel.z = heading.z * v;
    b->setVelocity(vel);
    b->setAngularVelocity({0, turnRate, 0});
    if (jumpAsked_) {
        jumpAsked_ = false;
        if (!inAir_ && grounded()) {
            b->addForce({0, b->mass * jumpSpeed, 0}, ForceMode::Impulse);
            inAir_ = true;
        }
    }
}

void MaterialChanger::SetMaterialSet(int index) {
    if (index < 0 || index >= static_cast<int>(materialSets.size())) {
        world().log().errorf(
            "material changer on '{}': no material set {} (it has {}); set {} stays",
            object().name(), index, materialSets.size(), current);
        return;
    }
    current = index;
}

bool HorseAiDriver::arrived() const {
    SceneObject* t = target.get();
    if (!t) return false;
    glm::vec3 d = t->transform().position() - transform().position();
    d.y = 0;
    return glm::length(d) <= stoppingDistance;
}

HorseController* HorseAiDriver::controller() {
    if (auto* c = object().getComponent<HorseController>()) return c;
    return object().addComponent<HorseController>();
}

glm::vec3 HorseAiDriver::nextCorner(const glm::vec3& here, const glm::vec3& goal) {
    auto* nav = world().system<Navigation>();
    if (!nav || !nav->isBuilt()) {
        hasPath_ = false;
        return goal;
    }
    // A new path when the goal has moved a metre from where the last one led.
    if (!hasPath_ || glm::length(goal - pathGoal_) > 1) {
        path_.clear();
        hasPath_ = true;
        pathGoal_ = goal;
        if (auto p = nav->calculatePath(here, goal)) {
            path_.assign(p->corners.begin(), p->corners.end());
            if (!path_.empty()) path_.erase(path_.begin());  // the start, where the horse is
        }
        if (path_.empty()) path_.push_back(goal);
        path_.back() = goal;  // ride to the target itself, even off the mesh's edge
    }
    // Corners within a couple of metres are passed.
    while (path_.size() > 1) {
        glm::vec3 d = path_.front() - here;
        d.y = 0;
        if (glm::length(d) > 2) break;
        path_.erase(path_.begin());
    }
    return path_.empty() ? goal : path_.front();
}

void HorseAiDriver::onFixedUpdate() {
    HorseController* c = controller();
    SceneObject* t = target.get();
    if (!c) return;
    if (!t || arrived()) {
        hasPath_ = false;
        c->drive(-1, 0);
        return;
    }
    const glm::vec3 here = transform().position();
    const glm::vec3 goal = t->transform().position();
    const glm::vec3 corner = nextCorner(here, goal);

    glm::vec3 fwd = transform().forward();
    fwd.y = 0;
    fwd = glm::length(fwd) > 1e-6f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
    glm::vec3 to = corner - here;
    to.y = 0;
    const float toLen = std::max(glm::length(to), 1e-4f);
    const glm::vec3 dir = to / toLen;
    // Signed angle from the heading to the corner, positive to the right (+x of +z).
    const float angle = std::atan2(fwd.z * dir.x - fwd.x * dir.z, glm::dot(fwd, dir));

    glm::vec3 left = goal - here;
    left.y = 0;
    const float remaining = glm::length(left) - stoppingDistance;

    // The fastest gait the rider allows that can still stop in time and turn onto the corner.
    int top = 0;  // the gait nearest the driver's speed (the faster one of two as near)
    for (int g = 1; g < c->gaitCount(); ++g)
        if (std::abs(c->gaitSpeed(g) - speed) <= std::abs(c->gaitSpeed(top) - speed)) top = g;
    int gait = -1;
    for (int g = top; g >= 0; --g) {
        const float v = c->gaitSpeed(g);
        if (g > 0 && v * v / (2 * c->braking) > remaining) continue;
        const float r = c->turnRadius(v);
        // The corner inside the turning circle on its side cannot be reached at this gait.
        const glm::vec3 side = glm::vec3(fwd.z, 0, -fwd.x) * (angle >= 0 ? 1.0f : -1.0f);
        const glm::vec3 centre = here + side * r;
        glm::vec3 fromCentre = corner - centre;
        fromCentre.y = 0;
        const bool reachable = std::abs(angle) < 0.05f || glm::length(fromCentre) >= r;
        if (!reachable || (g > 0 && std::abs(angle) > kPi / 2)) continue;
        // A rider slows for a sharp turn: the turn should take at most half the way there.
        if (g > 0 && r * std::abs(angle) > 0.5f * toLen) continue;
        gait = g;
        break;
    }
    // From a standstill a horse turns on the spot to face a corner well off its nose.
    if (std::abs(c->forwardSpeed()) < 0.5f && std::abs(angle) > kPi / 4) gait = -1;
    const float steer = std::clamp(angle / 0.35f, -1.0f, 1.0f);
    c->drive(gait, steer);
}

void FreeLookCamera::SetTarget(SceneObject* t) {
    target = t;
}

SceneObject* FreeLookCamera::followed() const {
    if (SceneObject* t = target.get()) return t;
    SceneObject* rider = world().findWithTag("Player");
    // A rider seated under a horse is followed as the horse: the view rides with the animal.
    if (rider && rider->parent())
        if (auto* horse = rider->parent()->getComponentInParent<HorseController>())
            return &horse->object();
    return rider;
}

SceneObject* FreeLookCamera::cameraObject() const {
    SceneObject* pivot = object().child(0);
    return pivot ? pivot->child(0) : nullptr;
}

glm::vec3 FreeLookCamera::cameraPoint() const {
    if (SceneObject* cam = cameraObject()) return cam->transform().position();
    return transform().position();
}

void FreeLookCamera::onEnable() {
    placed_ = false;  // a rig switched back on jumps to its target rather than sweeping there
}

void FreeLookCamera::onLateUpdate() {
    // Late, so the target has moved for this frame (controllers, physics, the level placing it).
    SceneObject* t = followed();
    if (!t) return;
    const Transform& tt = t->transform();
    const glm::vec3 fwd = flatForward(tt);
    const float goalYaw = std::atan2(fwd.x, fwd.z);
    glm::vec3 goal = tt.position();
    if (firstPerson()) {
        SceneObject* head = t->findDescendant("Head");
        goal = head ? head->transform().position() : goal + glm::vec3(0, eyeHeight, 0);
    }

    // Eased in the default state; the first-person view sits on the head, or it would lag
    // behind the rider's own eyes.
    const float dt = world().time().deltaTime;
    const bool snap = !placed_ || firstPerson() || followSharpness <= 0;
    const float k = snap ? 1.0f : 1.0f - std::exp(-followSharpness * dt);
    const glm::vec3 here = transform().position();
    const glm::vec3 rigFwd = flatForward(transform());
    float yaw = std::atan2(rigFwd.x, rigFwd.z);
    float turn = goalYaw - yaw;
    turn = std::atan2(std::sin(turn), std::cos(turn));
    yaw += turn * k;
    const glm::vec3 pos = here + (goal - here) * k;
    const glm::quat rot = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    placed_ = true;

    const glm::vec3 camLocal = firstPerson() ? glm::vec3(0) : glm::vec3(0, height, -distance);
    SceneObject* cam = cameraObject();
    if (!cam) {
        // A rig without a pivot and camera is the camera itself.
        transform().setPositionAndRotation(pos + rot * camLocal, rot);
        if (!firstPerson()) transform().lookAt(pos + glm::vec3(0, lookHeight, 0));
        return;
    }
    transform().setPositionAndRotation(pos, rot);
    if (SceneObject* pivot = object().child(0)) {
        pivot->transform().setLocalPosition(glm::vec3(0));
        pivot->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    }
    cam->transform().setLocalPosition(camLocal);
    if (firstPerson())
        cam->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    else
        cam->transform().lookAt(pos + glm::vec3(0, lookHeight, 0));
}

void registerHorseTypes(TypeRegistry& reg) {
    reg.type<HorseController>("HorseController")
        .base<Component>()
        .field("speedSets", &HorseController::speedSets)
        .field("activeState", &HorseController::activeState)
        .field("deathState", &HorseController::deathState)
        .field("deathAnimatorState", &HorseController::deathAnimatorState)
        .field("playerInput", &HorseController::playerInput)
        .field("sprintEvent", &HorseController::sprintEvent)
        .field("turnRadiusWalk", &HorseController::turnRadiusWalk)
        .field("turnRadiusTop", &HorseController::turnRadiusTop)
        .field("spinRate", &HorseController::spinRate)
        .field("acceleration", &HorseController::acceleration)
        .field("braking", &HorseController::braking)
        .field("backSpeed", &HorseController::backSpeed)
        .field("jumpSpeed", &HorseController::jumpSpeed)
        .field("gait", &HorseController::gait)
        .field("sprinting", &HorseController::sprinting)
        .field("travelled", &HorseController::travelled)
        .op("ActivateState", &HorseController::activateState)
        .op("Faster", &HorseController::faster)
        .op("Slower", &HorseController::slower)
        .op("SetSprint", &HorseController::setSprint)
        .op("Jump", &HorseController::jump);
    reg.type<MaterialChanger>("MaterialChanger")
        .base<Component>()
        .field("materialSets", &MaterialChanger::materialSets)
        .field("current", &MaterialChanger::current)
        .op("SetMaterialSet", &MaterialChanger::SetMaterialSet);
    reg.type<HorseAiDriver>("HorseAiDriver")
        .base<Component>()
        .field("target", &HorseAiDriver::target)
        .field("speed", &HorseAiDriver::speed)
        .field("stoppingDistance", &HorseAiDriver::stoppingDistance)
        .op("SetTarget", &HorseAiDriver::SetTarget);
    reg.type<FreeLookCamera>("FreeLookCamera")
        .base<Component>()
        .field("view", &FreeLookCamera::view)
        .field("target", &FreeLookCamera::target)
        .field("distance", &FreeLookCamera::distance)
        .field("height", &FreeLookCamera::height)
        .field("lookHeight", &FreeLookCamera::lookHeight)
        .field("eyeHeight", &FreeLookCamera::eyeHeight)
        .field("followSharpness", &FreeLookCamera::followSharpness)
        .op("SetTarget", &FreeLookCamera::SetTarget)
        .op("SetDefaultState", &FreeLookCamera::SetDefaultState)
        .op("SetFirstPersonView", &FreeLookCamera::SetFirstPersonView);
}

}  // namespace tr
