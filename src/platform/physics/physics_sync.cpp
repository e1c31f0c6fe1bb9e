// Bringing Bullet up to date with the components and transforms before each step or query,
// and writing dynamic bodies back after a step.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/physics/physics_internal.h"

namespace tr::physics_detail {

namespace {

// A body's parts and the hinge pivot scale with the object; Bullet's frames do not.
btTransform partInBody(const ColliderRec& part, const BodyRec& b) {
    // A collider on the body's own object skips the pose arithmetic, so rounding cannot spoil the
    // exact comparison with identity that rebuildCompound makes.
    if (&part.comp->object() == &b.comp->object()) return part.built.offset;
    Pose bodyPose = worldPose(b.comp->transform());
    Pose partPose = worldPose(part.comp->transform());
    // Reads right to left: shape frame to the part's object, to the world, then into the body's
    // frame. Without rotation, a body at x = 10, a part's object at x = 12 and an offset of 0.5
    // give 2.5.
    return bt(bodyPose).inverse() * bt(partPose) * part.built.offset;
}

// Bullet takes a mass of exactly zero to mean an immovable body, so a dynamic one needs some
// positive floor.
constexpr float kMinMass = 1e-4f;  // kilograms

}  // namespace

btTransform colliderWorld(const ColliderRec& r, const Pose& objectPose) {
    return bt(objectPose) * r.built.offset;
}

// Walks from the collider's own object up through its parents, so the nearest body wins. A body
// without a record is passed over, and one higher up may then claim the collider.
BodyRec* Impl::bodyFor(const Collider& c) const {
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->rec_) return b->rec_;
    return nullptr;
}

// Repeating the same refusal is silent; a different reason is logged again. A successful build
// clears the state, so a later failure is reported afresh.
void Impl::refuse(ColliderRec& r, const std::string& why) {
    if (!r.refused || r.refusal != why)
        world.log().errorf("{} on '{}' is left out of the physics world: {}", r.comp->typeName(),
                           r.comp->object().path(), why);
    r.refused = true;
    r.refusal = why;
}

void Impl::rebuildShape(ColliderRec& r) {
    const ColliderGeometry g = r.comp->geometry();
    const Transform& t = r.comp->transform();
    const glm::vec3 scale = t.lossyScale();
    r.key = shapeKey(g, scale);
    r.keyVersion = t.worldVersion();
    const auto* box = dynamic_cast<const BoxCollider*>(r.comp);
    r.boxSize = box ? &box->size : nullptr;
    r.keyed = true;
    ++r.shapeBuild;
    std::string problem;
    auto built = buildShape(g, scale, problem);
    if (!built) {
        r.built = BuiltShape{};
        refuse(r, problem);
        return;
    }
    r.built = std::move(*built);
    btScalar radius = 0;
    r.built.shape->getBoundingSphere(r.boundCenter, radius);
    r.boundRadius = radius;
    r.refused = false;
    r.refusal.clear();
}

// Expects an unplaced record. It ends as a part of the body, with an object of its own, or refused
// with neither. Even a refused one counts as attached, so prepare keeps comparing its key and
// places it again once the geometry changes.
void Impl::place(ColliderRec& r, BodyRec* body, bool trigger) {
    r.body = body;
    if (body) {
        r.memberSlot = body->members.size();
        body->members.push_back(&r);
    }
    r.trigger = trigger;
    r.attached = true;
    r.part = -1;
    if (!r.keyed) rebuildShape(r);
    if (!r.built.shape) return;
    if (body && !trigger) {
        if (r.key.kind == ColliderGeometry::Kind::Mesh) {
            refuse(r, "a mesh collider can only be static or a trigger, not part of a rigid body");
            return;
        }
        r.refused = false;
        r.refusal.clear();
        r.part = static_cast<int>(body->parts.size());
        body->parts.push_back(&r);
        body->compoundDirty = true;
        return;
    }
    // Static colliders come here, and so do triggers carried by a body: those are members of the
    // body but not parts of its shape.
    addOwnObject(r);
}

// Undoes place, and does nothing harmful to a record that was never placed, which placeColliders
// relies on for new colliders.
void Impl::unplace(ColliderRec& r, bool keepObject) {
    if (r.part >= 0 && r.body) {
        auto& parts = r.body->parts;
        // Parts keep their order and are renumbered, because `part` must match the child index in
        // the compound that rebuildCompound makes next.
        parts.erase(std::remove(parts.begin(), parts.end(), &r), parts.end());
        for (size_t i = 0; i < parts.size(); ++i) parts[i]->part = static_cast<int>(i);
        r.body->compoundDirty = true;
    }
    r.part = -1;
    if (!keepObject) removeOwnObject(r);
    if (r.body) {
        auto& members = r.body->members;
        // Members have no order to keep, so the last one fills the gap: with four members,
        // removing slot 1 moves the one in slot 3 there. If the record is itself last, it is
        // written onto itself and then popped.
        members[r.memberSlot] = members.back();
        members[r.memberSlot]->memberSlot = r.memberSlot;
        members.pop_back();
    }
    r.body = nullptr;
    r.attached = false;
}

void Impl::addOwnObject(ColliderRec& r) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(r.built.shape.get());
    int flags =
        r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    // They all sleep: Bullet leaves their bounds alone and we refresh them when their object
    // moves (a trigger carried by a body included). Trigger pairs are tested before Bullet
    // asks whether either side is awake.
    o->forceActivationState(ISLAND_SLEEPING);
    // The owner must be set before the object is added, since the broadphase can make pairs during
    // the add and the pair cache reads the partners from it.
    setUserOwner(*o, r.owner);
    r.synced.read(r.comp->transform());
    o->setWorldTransform(colliderWorld(r, r.synced.pose));
    o->setInterpolationWorldTransform(o->getWorldTransform());
    dynamics.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
    // The record owns the object; Bullet's world holds a plain pointer to it, so removeOwnObject
    // takes it out of the world before freeing it.
    r.object = std::move(o);
    r.inWorld = true;
}

void Impl::removeOwnObject(ColliderRec& r) {
    if (!r.object) return;
    if (r.inWorld) dynamics.removeCollisionObject(r.object.get());
    r.object.reset();
    r.inWorld = false;
}

// Compares where each collider belongs now with where it was placed, and touches the ones that
// differ or were marked for replacing. The shape is kept if already built, so changing body or
// trigger state costs no rebuild.
void Impl::placeColliders() {
    placementDirty = false;
    for (auto& rp : colliders) {
        ColliderRec& r = *rp;
        BodyRec* body = bodyFor(*r.comp);
        const bool trigger = r.comp->isTrigger;
        if (r.attached && r.body == body && r.trigger == trigger && !r.replace) continue;
        r.replace = false;
        // A collider that changes what it is starts afresh: its overlaps begin again.
        forgetPairs(r);
        unplace(r);
        place(r, body, trigger);
    }
}

// Leaves the body out of Bullet's world with its key invalid; prepare must follow with
// applyBodyKey and, where the body belongs in the world, joinWorld.
void Impl::rebuildCompound(BodyRec& b) {
    if (b.inWorld) {
        dynamics.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    for (size_t i = 0; i < b.parts.size(); ++i) {
        ColliderRec& part = *b.parts[i];
        part.part = static_cast<int>(i);
        part.localInBody = partInBody(part, b);
    }
    // The comparison is exact: the slightest offset or turn needs the compound to carry it. A body
    // without parts gets an empty compound, as Bullet needs some shape.
    b.direct = b.parts.size() == 1 && b.parts[0]->localInBody == btTransform::getIdentity();
    std::unique_ptr<btCompoundShape> compound;
    if (!b.direct) {
        // The first argument asks for a bounds tree over the children, worth its upkeep from five
        // parts up.
        compound =
            std::make_unique<btCompoundShape>(b.parts.size() > 4, static_cast<int>(b.parts.size()));
        for (ColliderRec* part : b.parts)
            compound->addChildShape(part->localInBody, part->built.shape.get());
    }
    // The body is pointed at its new shape before the next line frees the old compound.
    b.body->setCollisionShape(b.direct ? b.parts[0]->built.shape.get() : compound.get());
    b.compound = std::move(compound);
    b.compoundDirty = false;
    b.keyed = false;  // the inertia follows the shape
}

// Parts that moved within their body (a child object moved): the compound follows, or is
// remade when the body's shape stops or starts being its one part.
void Impl::syncParts(BodyRec& b) {
    bool moved = false;
    for (ColliderRec* part : b.parts) {
        // On the body's own object the frame is just the shape's offset, which changes through a
        // rebuilt shape and not through movement.
        if (&part->comp->object() == &b.comp->object()) continue;
        btTransform local = partInBody(*part, b);
        if (local == part->localInBody) continue;
        const bool direct = b.parts.size() == 1 && local == btTransform::getIdentity();
        // Switching between one bare shape and a compound cannot be done in place, and a direct
        // body has no compound to update.
        if (b.direct || direct) {
            b.compoundDirty = true;
            return;
        }
        part->localInBody = local;
        // Passing false puts off recomputing the compound's bounds, so several moved parts cost
        // one recalculation after the loop.
        b.compound->updateChildTransform(part->part, local, false);
        moved = true;
    }
    if (moved) {
        b.compound->recalculateLocalAabb();
        if (b.inWorld) dynamics.updateSingleAabb(b.body.get());
    }
}

void Impl::applyBodyKey(BodyRec& b) {
    RigidBody& c = *b.comp;
    BodyKey k;
    k.mass = c.mass;
    k.kinematic = c.isKinematic;
    k.gravity = c.useGravity;
    const bool freeze[6] = {c.freezePositionX, c.freezePositionY, c.freezePositionZ,
                            c.freezeRotationX, c.freezeRotationY, c.freezeRotationZ};
    std::copy(std::begin(freeze), std::end(freeze), std::begin(k.freeze));
    // The usual way out. rebuildCompound clears `keyed` to get past this when the shape changed
    // but the parameters did not.
    if (b.keyed && k == b.key) return;
    btRigidBody& rb = *b.body;
    if (b.inWorld && (!b.keyed || k.kinematic != b.key.kinematic)) {
        // Bullet files kinematic and dynamic bodies apart, and pairs are filtered when they
        // are made: the body leaves and joins again.
        dynamics.removeRigidBody(&rb);
        b.inWorld = false;
    }
    if (!(k.mass > 0) && (!b.keyed || b.key.mass != k.mass))
        world.log().errorf("RigidBody on '{}': mass must be above 0 kg, not {}; using {} kg",
                           c.object().path(), k.mass, kMinMass);
    // A mass of 0 or -5 becomes 0.0001 kg; the key keeps the value as given, so the same bad mass
    // is logged once.
    const float mass = std::max(k.mass, kMinMass);
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (k.kinematic) {
        // Zero mass makes Bullet add its static flag. `flags` was read earlier without that bit,
        // so the next line leaves the body kinematic and not static.
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        // The sweep that yields a kinematic body's velocity starts from the interpolation pose, so
        // it must begin here and not at an older place.
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
    } else {
        // A solid ball has 2/5 · m · r², which for r = 0.5 is 0.1 · m: 7 kg·m² at 70 kg. It stands
        // in when there are no parts to compute from.
        btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a 0.5 m ball
        if (!b.parts.empty()) rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(flags);
        // Coming back from kinematic, the body must be allowed to sleep again. Bullet's ordinary
        // setter refuses to leave this state, hence the forced one.
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    rb.updateInertiaTensor();
    if (k.gravity && !k.kinematic) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Must come after setMassProps: Bullet stores gravity as a force, using the mass the body
        // has at this moment.
        rb.setGravity(bt(gravity));
    } else {
        // Without the flag, Bullet would give a dynamic body the world's gravity again when it is
        // added to the world.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    rb.setLinearFactor(btVector3(k.freeze[0] ? 0 : 1, k.freeze[1] ? 0 : 1, k.freeze[2] ? 0 : 1));
    rb.setAngularFactor(btVector3(k.freeze[3] ? 0 : 1, k.freeze[4] ? 0 : 1, k.freeze[5] ? 0 : 1));
    // A body that may turn about one axis only (a horse keeping upright) has no gyroscopic
    // force to speak of; Bullet's term for it is costly, so only free tumblers get it.
    const bool tumbles = (k.freeze[3] ? 0 : 1) + (k.freeze[4] ? 0 : 1) + (k.freeze[5] ? 0 : 1) > 1;
    // With X and Z frozen the sum is 1 and the term stays off; with one axis or none frozen it is
    // 2 or 3 and the term is on.
    if (tumbles)
        rb.setFlags(rb.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    else
        rb.setFlags(rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    b.key = k;
    b.keyed = true;
}

void Impl::syncBody(BodyRec& b) {
    RigidBody& c = *b.comp;
    btRigidBody& rb = *b.body;
    // A requested move or turn counts as movement even if the transform's version is unchanged.
    const bool asked = c.hasMoveTo_ || c.hasTurnTo_;
    if (!asked && !b.synced.mayDiffer(c.transform())) return;  // nothing moved it
    Pose now = worldPose(c.transform());
    if (asked) {
        // A request may give just a position or just a rotation; the other half stays as it is.
        // The pose is then read back, so Bullet gets what the transform reports.
        c.transform().setPositionAndRotation(c.hasMoveTo_ ? c.moveTo_ : now.position,
                                             c.hasTurnTo_ ? c.turnTo_ : now.rotation);
        c.hasMoveTo_ = c.hasTurnTo_ = false;
        now = worldPose(c.transform());
    }
    // The version can change while the world pose does not; then only the version is refreshed
    // below, and a resting body is not woken.
    if (now != b.synced.pose) {
        rb.setWorldTransform(bt(now));
        if (!b.key.kinematic) {
            // Placed by game code: the body is there now, keeping its velocity.
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
            rb.activate(true);
        }
        // A kinematic body keeps its old interpolation pose, so Bullet sweeps it across.
        if (b.inWorld) dynamics.updateSingleAabb(&rb);
    }
    b.synced.read(c.transform());
}

void Impl::syncOwnObject(ColliderRec& r, const Transform& t) {
    const Pose before = r.synced.pose;
    r.synced.read(t);
    if (r.synced.pose == before) return;
    r.object->setWorldTransform(colliderWorld(r, r.synced.pose));
    dynamics.updateSingleAabb(r.object.get());
}

// Moves the hinge between the bodies' lists; nulls detach it. The constraint is the caller's
// business. The search before adding keeps a hinge with the same body on both sides from being
// listed twice.
void Impl::joinHinge(HingeRec& h, BodyRec* a, BodyRec* b) {
    for (BodyRec* old : {h.a, h.b})
        if (old) std::erase(old->hinges, &h);
    h.a = a;
    h.b = b;
    for (BodyRec* now : {a, b})
        if (now && std::find(now->hinges.begin(), now->hinges.end(), &h) == now->hinges.end())
            now->hinges.push_back(&h);
}

void Impl::dropHinges(BodyRec& b) {
    // Ends because joinHinge takes the hinge out of this list, and the other body's, on each turn.
    // The record stays, so resolveHinges can join it again later.
    while (!b.hinges.empty()) {
        HingeRec& h = *b.hinges.back();
        if (h.constraint) dynamics.removeConstraint(h.constraint.get());
        h.constraint.reset();
        joinHinge(h, nullptr, nullptr);
    }
}

void Impl::resolveHinges() {
    for (auto& hp : hinges) {
        HingeRec& h = *hp;
        HingeJoint& j = *h.comp;
        RigidBody* own = j.object().getComponent<RigidBody>();
        RigidBody* other = j.connectedBody.get();
        BodyRec* a = own ? own->rec_ : nullptr;
        BodyRec* b = other ? other->rec_ : nullptr;
        if (h.constraint && h.a == a && h.b == b) continue;
        if (h.constraint) dynamics.removeConstraint(h.constraint.get());
        h.constraint.reset();
        joinHinge(h, a, b);
        // No body on this side, a connected body not registered yet, or both sides the same.
        // Without a constraint the hinge is tried again at the next prepare.
        if (!a || (other && !b) || a == b) {
            if (!h.complained && (!own || other == own))
                world.log().errorf(
                    "HingeJoint on '{}' needs {}", j.object().path(),
                    !own ? "a RigidBody on its object" : "a connected body other than its own");
            h.complained = true;
            continue;
        }
        h.complained = false;
        // prepare may have kept a shapeless kinematic body out of the world. Now that the hinge is
        // in its list, the next prepare leaves it in.
        joinWorld(*a);
        if (b) joinWorld(*b);
        // Normalising an axis of almost no length would divide by about zero, so X is used
        // instead.
        glm::vec3 axis = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : glm::vec3(1, 0, 0);
        btVector3 pivotA = bt(j.anchor * j.transform().lossyScale());
        btVector3 axisA = bt(axis);
        if (b) {
            const btTransform ta = a->body->getWorldTransform();
            const btTransform tb = b->body->getWorldTransform();
            // The bodies' present poses define how they are joined. Without rotation, a at x = 1
            // with a pivot at 0.5 and b at x = 4 give a world pivot of 1.5, which is -2.5 for b.
            btVector3 pivotB = tb.inverse() * (ta * pivotA);
            btVector3 axisB = tb.getBasis().transpose() * (ta.getBasis() * axisA);
            h.constraint = std::make_unique<btHingeConstraint>(*a->body, *b->body, pivotA, pivotB,
                                                               axisA, axisB);
        } else {
            h.constraint = std::make_unique<btHingeConstraint>(*a->body, pivotA, axisA);
        }
        // True turns off collision between the two joined bodies, which often overlap at the
        // pivot.
        dynamics.addConstraint(h.constraint.get(), true);
    }
}

namespace {

// Bit for bit: a cheaper test than glm's, and a NaN that stays put counts as unchanged.
bool sameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool Impl::shapeHolds(ColliderRec& r, const Transform& t) {
    if (!r.keyed) return false;
    const uint64_t version = t.worldVersion();
    if (version != r.keyVersion) {
        if (!sameBits(t.lossyScale(), r.key.scale)) return false;
        r.keyVersion = version;
    }
    if (r.boxSize)
        return sameBits(*r.boxSize, r.key.size) && sameBits(r.comp->center, r.key.center);
    return geometryFits(r.key, r.comp->geometry());
}

void Impl::prepare() {
    flush();
    // One pass over the colliders: a changed shape is rebuilt, an object of its own follows
    // its transform, and a collider that came, went or changed what it is waits for placement.
    for (auto& rp : colliders) {
        ColliderRec& r = *rp;
        if (!r.attached) continue;
        if (r.comp->isTrigger != r.trigger) {
            placementDirty = true;
            continue;
        }
        const Transform& t = r.comp->transform();
        if (!shapeHolds(r, t)) {
            BodyRec* body = r.body;
            const bool trigger = r.trigger;
            forgetPairs(r);
            unplace(r);
            rebuildShape(r);
            place(r, body, trigger);
        }
        if (r.object && r.synced.mayDiffer(t)) syncOwnObject(r, t);
    }
    if (placementDirty) placeColliders();
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.compoundDirty) syncParts(b);
        if (b.compoundDirty) rebuildCompound(b);
        applyBodyKey(b);
        // A kinematic body with no solid part (a seated rider's: his colliders are triggers of
        // their own) has nothing to collide or solve; kept out of Bullet's world it costs no
        // refiling in the broadphase as it moves. Its velocity is worked out before the step.
        const bool shapeless = b.key.kinematic && b.parts.empty() && b.hinges.empty();
        if (!b.inWorld && !shapeless) {
            joinWorld(b);
        } else if (b.inWorld && shapeless) {
            dynamics.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        syncBody(b);
    }
    resolveHinges();
}

void Impl::joinWorld(BodyRec& b) {
    if (b.inWorld) return;
    dynamics.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                          btBroadphaseProxy::AllFilter);
    b.inWorld = true;
}

void Impl::beforeStep(float dt) {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        RigidBody& c = *b.comp;
        btRigidBody& rb = *b.body;
        // What Bullet does for the kinematic bodies in its world: the velocity from the sweep.
        if (!b.inWorld && b.key.kinematic) saveKinematicState(b, dt);
        if (!b.key.kinematic) {
            const glm::vec3 zero(0);
            bool pushed = c.force_ != zero || c.torque_ != zero || c.impulse_ != zero ||
                          c.angImpulse_ != zero || c.accel_ != zero || c.angAccel_ != zero ||
                          c.velChange_ != zero || c.angVelChange_ != zero;
            if (c.impulse_ != zero) rb.applyCentralImpulse(bt(c.impulse_));
            if (c.angImpulse_ != zero) rb.applyTorqueImpulse(bt(c.angImpulse_));
            glm::vec3 v = gl(rb.getLinearVelocity()) + c.accel_ * dt + c.velChange_;
            glm::vec3 w = gl(rb.getAngularVelocity()) + c.angAccel_ * dt + c.angVelChange_;
            v *= 1.0f / (1.0f + std::max(0.0f, c.drag) * dt);
            w *= 1.0f / (1.0f + std::max(0.0f, c.angularDrag) * dt);
            for (int i = 0; i < 3; ++i) {
                if (b.key.freeze[i]) v[i] = 0;
                if (b.key.freeze[3 + i]) w[i] = 0;
            }
            rb.setLinearVelocity(bt(v));
            rb.setAngularVelocity(bt(w));
            if (c.force_ != zero) rb.applyCentralForce(bt(c.force_));
            if (c.torque_ != zero) rb.applyTorque(bt(c.torque_));
            if (pushed) rb.activate(true);
        }
        c.force_ = c.torque_ = c.impulse_ = c.angImpulse_ = glm::vec3(0);
        c.accel_ = c.angAccel_ = c.velChange_ = c.angVelChange_ = glm::vec3(0);
        b.stepVelocity = rb.getLinearVelocity();
        b.stepAngularVelocity = rb.getAngularVelocity();
    }
    for (auto& hp : hinges) {
        HingeRec& h = *hp;
        if (!h.constraint) continue;
        HingeJoint& j = *h.comp;
        btHingeConstraint& hc = *h.constraint;
        if (j.useMotor) {
            const float now = j.velocity();
            const float target = j.motorTargetVelocity;
            const bool coast = j.motorFreeSpin && (target >= 0 ? now >= target : now <= target);
            hc.enableAngularMotor(!coast, glm::radians(target), std::max(0.0f, j.motorForce) * dt);
            h.a->body->activate(true);
            if (h.b) h.b->body->activate(true);
        } else {
            hc.enableAngularMotor(false, 0, 0);
        }
        if (j.useLimits)
            hc.setLimit(glm::radians(j.minAngle), glm::radians(j.maxAngle));
        else
            hc.setLimit(1, -1);  // a lower limit above the upper one: free
    }
}

void saveKinematicState(BodyRec& b, float dt) {
    btRigidBody& rb = *b.body;
    // The velocity is worked out from the interpolation pose to the world pose alone, and the
    // interpolation pose is the world pose afterwards: standing where it stood at the last
    // sweep, which did not move it either, it would come out as it is now.
    const bool still = rb.getWorldTransform() == rb.getInterpolationWorldTransform();
    if (still && b.sweptStill && b.sweptDt == dt &&
        rb.getLinearVelocity() == rb.getInterpolationLinearVelocity() &&
        rb.getAngularVelocity() == rb.getInterpolationAngularVelocity())
        return;
    rb.saveKinematicState(dt);
    b.sweptStill = still;
    b.sweptDt = dt;
}

void Impl::writeBack() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        // Kinematic bodies follow their transforms, not the reverse, and sleeping ones have not
        // moved.
        if (!b.inWorld || b.key.kinematic || !b.body->isActive()) continue;
        btRigidBody& rb = *b.body;
        const btTransform& t = rb.getWorldTransform();
        Pose p{gl(t.getOrigin()), glm::normalize(gl(t.getRotation()))};
        bool frozen = false;
        for (int i = 0; i < 3; ++i)
            if (b.key.freeze[i]) {
                // A frozen axis takes its last synced value, so small solver drift does not build
                // up over many steps.
                p.position[i] = b.synced.pose.position[i];
                frozen = true;
            }
        // The rotation is restored only with all three axes frozen, as one axis cannot simply be
        // copied out of a quaternion; otherwise the angular factor does the holding.
        if (b.key.freeze[3] && b.key.freeze[4] && b.key.freeze[5]) {
            p.rotation = b.synced.pose.rotation;
            frozen = true;
        }
        if (frozen) rb.setWorldTransform(bt(p));
        b.comp->transform().setPositionAndRotation(p.position, p.rotation);
        // Records the version this write produced, so the next syncBody does not take it for a
        // move by game code.
        b.synced.read(b.comp->transform());
        aabbsStale = true;
    }
}

void Impl::freshenAabbs() {
    // However many queries follow a step, the bounds are refreshed once, and not at all if no body
    // was written back.
    if (!aabbsStale) return;
    dynamics.updateAabbs();
    aabbsStale = false;
}

}  // namespace tr::physics_detail
