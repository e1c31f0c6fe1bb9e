// The physics world: registration of the components and the physics step.

#include "platform/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <functional>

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

namespace {

Owner& proxyOwner(const btBroadphaseProxy* p) {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    return *static_cast<Owner*>(o->getUserPointer());
}

// A pair's places in its two proxies' partner lists, in the word Bullet leaves to its users.
static_assert(sizeof(void*) >= sizeof(uint64_t), "a pair keeps two places in one pointer");
size_t slotOf(const btBroadphasePair& pair, bool second) {
    const auto word = reinterpret_cast<uintptr_t>(pair.m_internalInfo1);
    return second ? static_cast<size_t>(word >> 32) : static_cast<size_t>(word & 0xffffffffu);
}
void setSlot(btBroadphasePair& pair, bool second, size_t slot) {
    auto word = reinterpret_cast<uintptr_t>(pair.m_internalInfo1);
    const uintptr_t s = slot & 0xffffffffu;
    word = second ? (word & 0xffffffffu) | (s << 32) : (word & ~uintptr_t{0xffffffffu}) | s;
    pair.m_internalInfo1 = reinterpret_cast<void*>(word);
}

}  // namespace

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
    // The broadphase offers pairs it already has every step; only a new one is noted.
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
    if (pair && getNumOverlappingPairs() != before) {
        auto& a = proxyOwner(pair->m_pProxy0).partners;
        auto& b = proxyOwner(pair->m_pProxy1).partners;
        pair->m_internalInfo1 = nullptr;
        setSlot(*pair, false, a.size());
        setSlot(*pair, true, b.size());
        a.push_back(pair->m_pProxy1);
        b.push_back(pair->m_pProxy0);
    }
    return pair;
}

void PairCache::unlink(btBroadphaseProxy* proxy, size_t slot, btBroadphaseProxy* other) {
    auto& list = proxyOwner(proxy).partners;
    if (slot >= list.size() || list[slot] != other) {
        // Not where the pair said: look for it (never expected; kept safe all the same).
        auto it = std::find(list.begin(), list.end(), other);
        if (it == list.end()) return;
        slot = static_cast<size_t>(it - list.begin());
    }
    btBroadphaseProxy* moved = list.back();
    list[slot] = moved;
    list.pop_back();
    if (moved == other) return;
    // The partner that took the place: its pair with `proxy` learns the new place.
    if (btBroadphasePair* p = findPair(proxy, moved)) setSlot(*p, p->m_pProxy1 == proxy, slot);
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                       btDispatcher* dispatcher) {
    // Bullet hands back the pair's spare word as it goes: its places in both lists.
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(p0, p1, dispatcher);
    if (getNumOverlappingPairs() == before) return info;
    btBroadphasePair gone(*p0, *p1);  // the proxies in the pair's own order
    gone.m_internalInfo1 = info;
    unlink(gone.m_pProxy0, slotOf(gone, false), gone.m_pProxy1);
    unlink(gone.m_pProxy1, slotOf(gone, true), gone.m_pProxy0);
    return info;
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                      btDispatcher* dispatcher) {
    // From the back: the last partner leaves without moving another into its place.
    auto& list = proxyOwner(proxy).partners;
    while (!list.empty()) {
        const size_t before = list.size();
        removeOverlappingPair(proxy, list.back(), dispatcher);
        if (list.size() == before) list.pop_back();  // a partner with no pair: never expected
    }
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    for (btBroadphaseProxy* other : proxyOwner(proxy).partners)
        if (btBroadphasePair* pair = findPair(proxy, other))
            cleanOverlappingPair(*pair, dispatcher);
}

// A leaving proxy is marked in its filter group, which the pair filter never reads (every
// object joins with the default group), so a pass over the pairs reads only the proxies.
void PairCache::markLeaving(btBroadphaseProxy* proxy) {
    proxy->m_collisionFilterGroup = 0;
}

bool PairCache::leaving(const btBroadphaseProxy* proxy) {
    return proxy->m_collisionFilterGroup == 0;
}

namespace {

// Bullet's pair hash (btHashedOverlappingPairCache::getHash, private to it), to file the pairs
// that stay after a pass.
unsigned int pairHash(unsigned int id0, unsigned int id1) {
    unsigned int key = id0 | (id1 << 16);
    key += ~(key << 15);
    key ^= (key >> 10);
    key += (key << 3);
    key ^= (key >> 6);
    key += ~(key << 11);
    key ^= (key >> 16);
    return key;
}

}  // namespace

void PairCache::dropLeaving(btDispatcher* dispatcher) {
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    const int n = pairs.size();
    // Every proxy named by a pair makes its list of partners again below.
    for (int i = 0; i < n; ++i) {
        proxyOwner(pairs[i].m_pProxy0).partners.clear();
        proxyOwner(pairs[i].m_pProxy1).partners.clear();
    }
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        btBroadphasePair& p = pairs[i];
        if (leaving(p.m_pProxy0) || leaving(p.m_pProxy1)) {
            cleanOverlappingPair(p, dispatcher);
            continue;
        }
        if (kept != i) pairs[kept] = p;
        ++kept;
    }
    pairs.resize(kept);
    // The hash table keeps its size (the array's capacity, a power of two).
    for (int i = 0; i < m_hashTable.size(); ++i) m_hashTable[i] = BT_NULL_PAIR;
    const unsigned int mask = static_cast<unsigned int>(pairs.capacity() - 1);
    for (int i = 0; i < kept; ++i) {
        btBroadphasePair& p = pairs[i];
        const auto h = static_cast<int>(pairHash(static_cast<unsigned int>(p.m_pProxy0->getUid()),
                                                 static_cast<unsigned int>(p.m_pProxy1->getUid())) &
                                        mask);
        m_next[i] = m_hashTable[h];
        m_hashTable[h] = i;
        auto& a = proxyOwner(p.m_pProxy0).partners;
        auto& b = proxyOwner(p.m_pProxy1).partners;
        p.m_internalInfo1 = nullptr;
        setSlot(p, false, a.size());
        setSlot(p, true, b.size());
        a.push_back(p.m_pProxy1);
        b.push_back(p.m_pProxy0);
    }
}

void Dispatcher::endBatch() {
    batched_ = false;
    if (!holes_) return;
    holes_ = false;
    int kept = 0;
    for (int i = 0; i < m_manifoldsPtr.size(); ++i) {
        btPersistentManifold* m = m_manifoldsPtr[i];
        if (!m) continue;
        if (kept != i) {
            m_manifoldsPtr[kept] = m;
            m->m_index1a = kept;
        }
        ++kept;
    }
    m_manifoldsPtr.resize(kept);
}

void Dynamics::removeAll(const std::vector<btCollisionObject*>& objects) {
    size_t partners = 0;
    for (btCollisionObject* o : objects) {
        Owner& owner = *static_cast<Owner*>(o->getUserPointer());
        owner.leaving = true;
        if (btBroadphaseProxy* proxy = o->getBroadphaseHandle()) {
            PairCache::markLeaving(proxy);
            partners += owner.partners.size();
        }
    }
    // One pass over every pair costs about what looking up one pair in sixteen does.
    const auto all = static_cast<size_t>(getPairCache()->getNumOverlappingPairs());
    if (partners > 0 && partners * 16 >= all) {
        auto& d = static_cast<Dispatcher&>(*m_dispatcher1);
        d.beginBatch();
        static_cast<PairCache&>(*getPairCache()).dropLeaving(m_dispatcher1);
        d.endBatch();
    }
    auto isLeaving = [](const btCollisionObject* o) {
        return static_cast<const Owner*>(o->getUserPointer())->leaving;
    };
    // The lists of moving bodies and of objects lose each leaving one by taking the last one
    // into its place; a leaving one found last is dropped on the way, so each moves once.
    for (btCollisionObject* o : objects) {
        btRigidBody* b = btRigidBody::upcast(o);
        if (!b) continue;
        const int i = b->getUserIndex3();
        b->setUserIndex3(-1);
        if (i < 0 || i >= m_nonStaticRigidBodies.size() || m_nonStaticRigidBodies[i] != b) {
            if (i != -2) m_nonStaticRigidBodies.remove(b);  // -2: dropped already as a last one
            continue;
        }
        while (m_nonStaticRigidBodies[m_nonStaticRigidBodies.size() - 1] != b &&
               isLeaving(m_nonStaticRigidBodies[m_nonStaticRigidBodies.size() - 1])) {
            m_nonStaticRigidBodies[m_nonStaticRigidBodies.size() - 1]->setUserIndex3(-2);
            m_nonStaticRigidBodies.pop_back();
        }
        btRigidBody* last = m_nonStaticRigidBodies[m_nonStaticRigidBodies.size() - 1];
        m_nonStaticRigidBodies[i] = last;
        if (last != b) last->setUserIndex3(i);
        m_nonStaticRigidBodies.pop_back();
    }
    const auto rebuilt = rebuildTrees(objects);
    auto& dbvt = static_cast<btDbvtBroadphase&>(*getBroadphase());
    for (btCollisionObject* o : objects) {
        if (btBroadphaseProxy* proxy = o->getBroadphaseHandle()) {
            auto* p = static_cast<btDbvtProxy*>(proxy);
            if (rebuilt[p->stage == btDbvtBroadphase::STAGECOUNT ? 1 : 0]) {
                // What destroyProxy does, but for the tree, which no longer holds it.
                btDbvtProxy*& list = dbvt.m_stageRoots[p->stage];
                if (p->links[0])
                    p->links[0]->links[1] = p->links[1];
                else
                    list = p->links[1];
                if (p->links[1]) p->links[1]->links[0] = p->links[0];
                dbvt.m_paircache->removeOverlappingPairsContainingProxy(p, m_dispatcher1);
                btAlignedFree(p);
                dbvt.m_needcleanup = true;
            } else {
                dbvt.destroyProxy(proxy, m_dispatcher1);
            }
            o->setBroadphaseHandle(nullptr);
        }
        const int i = o->getWorldArrayIndex();
        o->setWorldArrayIndex(-1);
        if (i < 0 || i >= m_collisionObjects.size() || m_collisionObjects[i] != o) {
            if (i != -2) m_collisionObjects.remove(o);
            continue;
        }
        while (m_collisionObjects[m_collisionObjects.size() - 1] != o &&
               isLeaving(m_collisionObjects[m_collisionObjects.size() - 1])) {
            m_collisionObjects[m_collisionObjects.size() - 1]->setWorldArrayIndex(-2);
            m_collisionObjects.pop_back();
        }
        btCollisionObject* last = m_collisionObjects[m_collisionObjects.size() - 1];
        m_collisionObjects[i] = last;
        if (last != o) last->setWorldArrayIndex(i);
        m_collisionObjects.pop_back();
    }
}

std::array<bool, 2> Dynamics::rebuildTrees(const std::vector<btCollisionObject*>& objects) {
    // The broadphase keeps two trees (moving and resting proxies). Taking most of a tree's
    // leaves out one by one refits its nodes up from each; when at least three in four go, the
    // tree is made again from the ones that stay, each with the bounds it had.
    auto& dbvt = static_cast<btDbvtBroadphase&>(*getBroadphase());
    int going[2] = {0, 0};
    for (btCollisionObject* o : objects)
        if (auto* p = static_cast<btDbvtProxy*>(o->getBroadphaseHandle()))
            ++going[p->stage == btDbvtBroadphase::STAGECOUNT ? 1 : 0];
    std::array<bool, 2> rebuilt{false, false};
    for (int k = 0; k < 2; ++k) {
        btDbvt& tree = dbvt.m_sets[k];
        if (going[k] < 64 || going[k] * 4 < tree.m_leaves * 3) continue;
        // The ones that stay, from the broadphase's lists of proxies by stage (the moving tree
        // holds the proxies of every stage but the last, the resting tree those of the last):
        // the proxies were just read, the tree's nodes would be read cold.
        kept_.clear();
        const int first = k == 0 ? 0 : btDbvtBroadphase::STAGECOUNT;
        const int last = k == 0 ? btDbvtBroadphase::STAGECOUNT - 1 : btDbvtBroadphase::STAGECOUNT;
        if (going[k] < tree.m_leaves)
            for (int stage = first; stage <= last; ++stage)
                for (btDbvtProxy* p = dbvt.m_stageRoots[stage]; p; p = p->links[1])
                    if (!PairCache::leaving(p)) kept_.push_back({p, p->leaf->volume});
        tree.clear();
        tree.m_leaves = 0;  // clear() leaves the count
        for (auto& [p, volume] : kept_) p->leaf = tree.insert(volume, p);
        rebuilt[static_cast<size_t>(k)] = true;
    }
    return rebuilt;
}

void Dynamics::noteAdded(btRigidBody* body) {
    if (m_nonStaticRigidBodies.size() > 0 &&
        m_nonStaticRigidBodies[m_nonStaticRigidBodies.size() - 1] == body)
        body->setUserIndex3(m_nonStaticRigidBodies.size() - 1);
    else
        body->setUserIndex3(-1);
}

void Dynamics::saveKinematicState(btScalar timeStep) {
    // Kinematic bodies are among the moving ones (only static objects are not), and each is
    // worked out on its own, so the order does not matter.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        const Owner* w = ownerOf(body);
        if (w && w->body)
            physics_detail::saveKinematicState(*w->body, timeStep);
        else
            body->saveKinematicState(timeStep);
    }
}

void Dynamics::updateAabbs() {
    // Only the moving bodies: every other collision object is a static or kinematic object
    // of a collider's own, forced asleep when made and refreshed by the physics world when
    // its object moves, and Bullet wakes no such object on its own.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* o = m_nonStaticRigidBodies[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        btBroadphaseProxy* p = o->getBroadphaseHandle();
        if (o->isKinematicObject() && p)
            // The same bounds again: the broadphase still counts it as moving.
            getBroadphase()->setAabb(p, p->m_aabbMin, p->m_aabbMax, m_dispatcher1);
        else
            updateSingleAabb(o);
    }
}

void Dynamics::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    noteAdded(body);
}

void Dynamics::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    noteAdded(body);
}

void Dynamics::removeRigidBody(btRigidBody* body) {
    // What Bullet's own does (leave the list of moving bodies, then the collision world), with
    // the place in the list known.
    const int i = body->getUserIndex3();
    const int n = m_nonStaticRigidBodies.size();
    if (i >= 0 && i < n && m_nonStaticRigidBodies[i] == body) {
        btRigidBody* last = m_nonStaticRigidBodies[n - 1];
        m_nonStaticRigidBodies[i] = last;
        last->setUserIndex3(i);
        m_nonStaticRigidBodies.pop_back();
    } else {
        m_nonStaticRigidBodies.remove(body);
    }
    body->setUserIndex3(-1);
    leave(body);
}

void Dynamics::removeCollisionObject(btCollisionObject* object) {
    if (btRigidBody* body = btRigidBody::upcast(object))
        removeRigidBody(body);
    else
        leave(object);
}

void Dynamics::leave(btCollisionObject* object) {
    // Bullet's own first cleans every pair of the object and then removes them, each cleaned
    // again; removing them once is enough. The object's place in the list is its own.
    if (btBroadphaseProxy* proxy = object->getBroadphaseHandle()) {
        getBroadphase()->destroyProxy(proxy, m_dispatcher1);
        object->setBroadphaseHandle(nullptr);
    }
    const int i = object->getWorldArrayIndex();
    const int n = m_collisionObjects.size();
    if (i >= 0 && i < n && m_collisionObjects[i] == object) {
        m_collisionObjects.swap(i, n - 1);
        m_collisionObjects.pop_back();
        if (i < n - 1) m_collisionObjects[i]->setWorldArrayIndex(i);
    } else {
        m_collisionObjects.remove(object);
    }
    object->setWorldArrayIndex(-1);
}

Impl::Impl(World& w) : world(w) {
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    dynamics.setGravity(bt(gravity));
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Exactly the step we are given; Bullet's own interpolation is never used.
    dynamics.setSynchronizeAllMotionStates(false);
    // Only moving objects need their bounds refreshed each step; static ones are refreshed
    // when game code moves them.
    dynamics.setForceUpdateAllAabbs(false);
    // A moving body's leaf in the broadphase tree is stretched ahead along its motion, by half
    // its size: a cantering horse is refiled every several steps rather than every step.
    broadphase.setVelocityPrediction(1.0f);
}

Impl::~Impl() {
    flush();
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

// Removes element `i` of a list of records by moving the last one into its place.
template <class P>
static void swapRemove(std::vector<P>& list, size_t i) {
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

namespace {

// A record from the spares, its lists emptied but keeping their room, or a new one.
ColliderRec* takeSpare(ColliderRec*& spares, std::vector<std::unique_ptr<ColliderRec>>& store) {
    if (!spares) return store.emplace_back(std::make_unique<ColliderRec>()).get();
    ColliderRec* rec = spares;
    spares = rec->next;
    std::vector<uint32_t> pairs = std::move(rec->pairs);
    std::vector<btBroadphaseProxy*> partners = std::move(rec->owner.partners);
    *rec = ColliderRec{};
    rec->pairs = std::move(pairs);
    rec->pairs.clear();
    rec->owner.partners = std::move(partners);
    rec->owner.partners.clear();
    return rec;
}

BodyRec* takeSpare(BodyRec*& spares, std::vector<std::unique_ptr<BodyRec>>& store) {
    if (!spares) return store.emplace_back(std::make_unique<BodyRec>()).get();
    BodyRec* rec = spares;
    spares = rec->next;
    std::unique_ptr<btRigidBody> body = std::move(rec->body);
    std::vector<btBroadphaseProxy*> partners = std::move(rec->owner.partners);
    std::vector<ColliderRec*> parts = std::move(rec->parts);
    std::vector<ColliderRec*> members = std::move(rec->members);
    std::vector<HingeRec*> hinges = std::move(rec->hinges);
    *rec = BodyRec{};
    rec->body = std::move(body);
    rec->owner.partners = std::move(partners);
    rec->owner.partners.clear();
    rec->parts = std::move(parts);
    rec->parts.clear();
    rec->members = std::move(members);
    rec->members.clear();
    rec->hinges = std::move(hinges);
    rec->hinges.clear();
    return rec;
}

}  // namespace

void Impl::addCollider(Collider& c) {
    if (c.rec_) return;
    ColliderRec* rec = takeSpare(spareColliders, colliderStore);
    rec->comp = &c;
    rec->id = nextId++;
    rec->owner.collider = rec;
    rec->index = colliders.size();
    c.rec_ = rec;
    rec->impl = this;
    colliders.push_back(rec);
    placementDirty = true;
}

void Impl::removeCollider(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r) return;
    // Its pairs go at the flush, with those of every other collider leaving then.
    unplace(*r, true);
    c.rec_ = nullptr;
    r->comp = nullptr;
    r->leaving = true;
    // Its collision object (and the shape a body may still name) stays until the flush.
    r->next = leavingColliders;
    leavingColliders = r;
    swapRemove(colliders, r->index);
    if (r->ignored) std::erase(r->ignored->ignoredBy, r);
    r->ignored = nullptr;
    placementDirty = true;
}

void Impl::addBody(RigidBody& b) {
    if (b.rec_) return;
    BodyRec* rec = takeSpare(spareBodies, bodyStore);
    rec->comp = &b;
    rec->impl = this;
    rec->owner.body = rec;
    rec->index = bodies.size();
    // The shape comes with the first placement, before the body joins Bullet's world.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, nullptr);
    info.m_linearDamping = 0;  // drag is applied by us, the engine's way
    info.m_angularDamping = 0;
    if (rec->body) {
        // A spare's body is made again in its own memory.
        rec->body->~btRigidBody();
        new (rec->body.get()) btRigidBody(info);
    } else {
        rec->body = std::make_unique<btRigidBody>(info);
    }
    setUserOwner(*rec->body, rec->owner);
    rec->synced.read(b.transform());
    rec->body->setWorldTransform(bt(rec->synced.pose));
    rec->body->setInterpolationWorldTransform(bt(rec->synced.pose));
    rec->body->setLinearVelocity(bt(b.velocity_));
    rec->body->setAngularVelocity(bt(b.angularVelocity_));
    b.rec_ = rec;
    bodies.push_back(rec);
    placementDirty = true;
}

void Impl::removeBody(RigidBody& b) {
    BodyRec* r = b.rec_;
    if (!r) return;
    b.velocity_ = gl(r->body->getLinearVelocity());
    b.angularVelocity_ = gl(r->body->getAngularVelocity());
    dropHinges(*r);
    // Its colliders become static (or move to a body further up) at the next placement.
    while (!r->members.empty()) {
        ColliderRec& c = *r->members.back();
        forgetPairs(c);
        unplace(c);
    }
    for (ColliderRec* c : r->ignoredBy) c->ignored = nullptr;
    r->ignoredBy.clear();
    b.rec_ = nullptr;
    r->comp = nullptr;
    r->next = leavingBodies;
    leavingBodies = r;
    swapRemove(bodies, r->index);
    placementDirty = true;
}

void Impl::ignoreCollision(Collider& c, RigidBody& b, bool on) {
    if (!c.rec_ || !b.rec_) return;
    ColliderRec& r = *c.rec_;
    if (on) {
        ignore(r, b.rec_);
    } else if (r.ignored == b.rec_) {
        ignore(r, nullptr);
    }
}

bool Impl::ignoresCollision(const Collider& c, const RigidBody& b) const {
    return c.rec_ && b.rec_ && c.rec_->ignored == b.rec_;
}

void Impl::ignore(ColliderRec& r, BodyRec* body) {
    if (r.ignored == body) return;
    if (r.ignored) std::erase(r.ignored->ignoredBy, &r);
    r.ignored = body;
    if (body) body->ignoredBy.push_back(&r);
    // Bullet asks the pair filter only when a pair is made: the collider joins afresh.
    r.replace = true;
    placementDirty = true;
}

uint8_t Impl::roleOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    for (const auto& [t, role] : roles)
        if (t == type) return role;
    uint8_t role = 0;
    if (dynamic_cast<const Collider*>(&c)) role |= IsCollider;
    if (dynamic_cast<const HingeJoint*>(&c)) role |= IsHinge;
    if (dynamic_cast<const RigidBody*>(&c)) role |= IsBody;
    roles.push_back({type, role});
    return role;
}

void Impl::flush() {
    if (!leavingBodies && !leavingColliders) return;
    dropLeavingPairs();
    std::vector<btCollisionObject*>& objects = leavingObjects;
    objects.clear();
    for (BodyRec* b = leavingBodies; b; b = b->next)
        if (b->inWorld) objects.push_back(b->body.get());
    for (ColliderRec* c = leavingColliders; c; c = c->next)
        if (c->object && c->inWorld) objects.push_back(c->object.get());
    dynamics.removeAll(objects);
    // The records are kept for the next ones made, so that a burst of destroys frees nothing
    // record by record; their Bullet objects and shapes are let go now.
    while (ColliderRec* c = leavingColliders) {
        leavingColliders = c->next;
        c->object.reset();
        c->built = BuiltShape{};
        c->next = spareColliders;
        spareColliders = c;
    }
    while (BodyRec* b = leavingBodies) {
        leavingBodies = b->next;
        b->compound.reset();
        b->next = spareBodies;
        spareBodies = b;
    }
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
    joinHinge(*r, nullptr, nullptr);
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

void PhysicsWorld::ignoreCollision(Collider& collider, RigidBody& body, bool ignore) {
    impl_->ignoreCollision(collider, body, ignore);
}

bool PhysicsWorld::ignoresCollision(const Collider& collider, const RigidBody& body) const {
    return impl_->ignoresCollision(collider, body);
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
    // only guards against one that somehow did not, looking at the object's own components
    // (not at every record: a scene of thousands goes at once).
    auto& im = *impl_;
    using physics_detail::Impl;
    uint8_t all = 0;
    for (auto& c : obj.components()) all |= im.roleOf(*c);
    if (all & Impl::IsCollider)
        for (auto& c : obj.components())
            if (im.roleOf(*c) & Impl::IsCollider) im.removeCollider(static_cast<Collider&>(*c));
    if (all & Impl::IsHinge)
        for (auto& c : obj.components())
            if (im.roleOf(*c) & Impl::IsHinge) im.removeHinge(static_cast<HingeJoint&>(*c));
    if (all & Impl::IsBody)
        for (auto& c : obj.components())
            if (im.roleOf(*c) & Impl::IsBody) im.removeBody(static_cast<RigidBody&>(*c));
}

void PhysicsWorld::destroysFinished() {
    impl_->flush();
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
