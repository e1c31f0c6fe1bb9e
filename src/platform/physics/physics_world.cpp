// The physics world: registration of the components and the physics step.

#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>

#include "platform/kernel/scene_object.h"
#include "platform/physics/physics_internal.h"

namespace tr {

namespace physics_detail {

Pose worldPose(const Transform& t) {
    return {t.position(), t.rotation()};
}

void setUserOwner(btCollisionObject& o, Owner& owner) {
    o.setUserPointer(&owner);
}

Impl::Impl(World& w) : world(w) {
    dynamics.setGravity(bt(gravity));
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Exactly the step we are given; Bullet's own interpolation is never used.
    dynamics.setSynchronizeAllMotionStates(false);
    // Only moving objects need their bounds refreshed each step; static ones are refreshed
    // when game code moves them.
    dynamics.setForceUpdateAllAabbs(false);
}

Impl::~Impl() {
    for (auto& h : hinges)
        if (h->constraint) dynamics.removeConstraint(h->constraint.get());
    for (auto& c : colliders)
        if (c->object && c->inWorld) dynamics.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
        if (b->inWorld) dynamics.removeRigidBody(b->body.get());
    // Components that outlive the physics world must not point into it.
    for (auto& c : colliders) c->comp->rec_ = nullptr;
    for (auto& b : bodies) b->comp->rec_ = nullptr;
    for (auto& h : hinges) h->comp->rec_ = nullptr;
}

// Removes element `i` of a vector of owned records by moving the last one into its place.
template <class R>
static void swapRemove(std::vector<std::unique_ptr<R>>& list, size_t i) {
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

void Impl::addCollider(Collider& c) {
    if (c.rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->comp = &c;
    rec->id = nextId++;
    rec->owner.collider = rec.get();
    rec->index = colliders.size();
    c.rec_ = rec.get();
    byId[rec->id] = rec.get();
    colliders.push_back(std::move(rec));
    placementDirty = true;
}

void Impl::removeCollider(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r) return;
    forgetPairs(*r);
    unplace(*r);
    byId.erase(r->id);
    c.rec_ = nullptr;
    swapRemove(colliders, r->index);
    placementDirty = true;
}

void Impl::addBody(RigidBody& b) {
    if (b.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->comp = &b;
    rec->owner.body = rec.get();
    rec->index = bodies.size();
    rec->compound = std::make_unique<btCompoundShape>(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, rec->compound.get());
    info.m_linearDamping = 0;  // drag is applied by us, the engine's way
    info.m_angularDamping = 0;
    rec->body = std::make_unique<btRigidBody>(info);
    setUserOwner(*rec->body, rec->owner);
    rec->synced = worldPose(b.transform());
    rec->body->setWorldTransform(bt(rec->synced));
    rec->body->setInterpolationWorldTransform(bt(rec->synced));
    rec->body->setLinearVelocity(bt(b.velocity_));
    rec->body->setAngularVelocity(bt(b.angularVelocity_));
    b.rec_ = rec.get();
    bodies.push_back(std::move(rec));
    placementDirty = true;
}

void Impl::removeBody(RigidBody& b) {
    BodyRec* r = b.rec_;
    if (!r) return;
    b.velocity_ = gl(r->body->getLinearVelocity());
    b.angularVelocity_ = gl(r->body->getAngularVelocity());
    dropHinges(*r);
    // Its colliders become static (or move to a body further up) at the next placement.
    for (auto& c : colliders)
        if (c->body == r) {
            forgetPairs(*c);
            unplace(*c);
        }
    if (r->inWorld) dynamics.removeRigidBody(r->body.get());
    b.rec_ = nullptr;
    swapRemove(bodies, r->index);
    placementDirty = true;
}

void Impl::addHinge(HingeJoint& h) {
    if (h.rec_) return;
    auto rec = std::make_unique<HingeRec>();
    rec->comp = &h;
    rec->index = hinges.size();
    h.rec_ = rec.get();
    hinges.push_back(std::move(rec));
}

void Impl::removeHinge(HingeJoint& h) {
    HingeRec* r = h.rec_;
    if (!r) return;
    if (r->constraint) dynamics.removeConstraint(r->constraint.get());
    h.rec_ = nullptr;
    swapRemove(hinges, r->index);
}

}  // namespace physics_detail

using physics_detail::bt;
using physics_detail::gl;

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<physics_detail::Impl>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

World& PhysicsWorld::world() const {
    return impl_->world;
}

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    impl_->gravity = g;
    impl_->dynamics.setGravity(bt(g));
    for (auto& b : impl_->bodies) {
        b->keyed = false;  // re-applies gravity to bodies that use it
        b->body->activate(true);
    }
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}

int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}

uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

void PhysicsWorld::physicsStep(float dt) {
    auto& im = *impl_;
    im.prepare();
    im.beforeStep(dt);
    im.dynamics.stepSimulation(dt, 0, dt);
    im.writeBack();
    im.collectPairs();
    im.deliverEvents();
}

void PhysicsWorld::objectFreed(SceneObject& obj) {
    // Components leave when they are disabled, which happens before an object is freed; this
    // only guards against one that somehow did not.
    auto& im = *impl_;
    for (size_t i = im.colliders.size(); i-- > 0;)
        if (&im.colliders[i]->comp->object() == &obj) im.removeCollider(*im.colliders[i]->comp);
    for (size_t i = im.hinges.size(); i-- > 0;)
        if (&im.hinges[i]->comp->object() == &obj) im.removeHinge(*im.hinges[i]->comp);
    for (size_t i = im.bodies.size(); i-- > 0;)
        if (&im.bodies[i]->comp->object() == &obj) im.removeBody(*im.bodies[i]->comp);
}

void PhysicsWorld::add(Collider& c) {
    impl_->addCollider(c);
}
void PhysicsWorld::remove(Collider& c) {
    impl_->removeCollider(c);
}
void PhysicsWorld::add(RigidBody& b) {
    impl_->addBody(b);
}
void PhysicsWorld::remove(RigidBody& b) {
    impl_->removeBody(b);
}
void PhysicsWorld::add(HingeJoint& h) {
    impl_->addHinge(h);
}
void PhysicsWorld::remove(HingeJoint& h) {
    impl_->removeHinge(h);
}

}  // namespace tr
