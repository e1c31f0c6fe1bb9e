// Pairs of touching colliders and the trigger and collision callbacks they make.

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/physics/physics_internal.h"

namespace tr::physics_detail {

namespace {

BodyRec* bodyOf(const Owner& w) {
    return w.body ? w.body : w.collider->body;
}

bool isTrigger(const Owner& w) {
    return w.collider && w.collider->trigger;
}

bool isDynamicBody(const Owner& w) {
    return w.body && !w.body->key.kinematic;
}

// The velocity of the body a collider moves with at a world point, as the step began.
glm::vec3 velocityAt(const ColliderRec& r, const glm::vec3& point) {
    if (!r.body) return glm::vec3(0);
    const BodyRec& b = *r.body;
    glm::vec3 arm = point - gl(b.body->getWorldTransform().getOrigin());
    return gl(b.stepVelocity) + glm::cross(gl(b.stepAngularVelocity), arm);
}

uint64_t pairKey(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(a) << 32) | b;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Owner* w0 = ownerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Owner* w1 = ownerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!w0 || !w1) return false;
    BodyRec* b0 = bodyOf(*w0);
    BodyRec* b1 = bodyOf(*w1);
    if (b0 && b0 == b1) return false;  // two parts of one body
    // A collider told to ignore a body (a seated rider's, his horse).
    if ((w0->collider && w0->collider->ignored && w0->collider->ignored == b1) ||
        (w1->collider && w1->collider->ignored && w1->collider->ignored == b0))
        return false;
    // Trigger events need a rigid body (kinematic counts) on at least one side; contacts need
    // a dynamic body on at least one side.
    if (isTrigger(*w0) || isTrigger(*w1)) return b0 || b1;
    return isDynamicBody(*w0) || isDynamicBody(*w1);
}

void Dispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                              const btDispatcherInfo& info) {
    auto& self = static_cast<Dispatcher&>(d);
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const Owner* w0 = ownerOf(o0);
    const Owner* w1 = ownerOf(o1);
    if (w0 && w1 && (isTrigger(*w0) || isTrigger(*w1)) && self.impl.testTriggerPair(o0, o1)) return;
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

namespace {

// The colliders a collision object stands for, where they are; false if one is not convex.
bool placedColliders(const btCollisionObject* o, std::vector<Placed>& out) {
    const Owner* w = ownerOf(o);
    if (w->collider) {
        if (!w->collider->built.shape->isConvex()) return false;
        out.push_back({w->collider, o->getWorldTransform()});
        return true;
    }
    const BodyRec& b = *w->body;
    for (ColliderRec* part : b.parts) {
        if (!part->built.shape->isConvex()) return false;
        out.push_back(
            {part, b.direct ? o->getWorldTransform()
                            : o->getWorldTransform() * b.compound->getChildTransform(part->part)});
    }
    return true;
}

bool overlaps(const Placed& a, const Placed& b) {
    // Spheres round the two shapes a centimetre or more apart: so are the shapes, which the
    // full test would find too.
    constexpr float kClear = 0.01f;  // metres
    const btVector3 ca = a.where * a.rec->boundCenter, cb = b.where * b.rec->boundCenter;
    const float reach = a.rec->boundRadius + b.rec->boundRadius + kClear;
    if ((ca - cb).length2() > reach * reach) return false;
    auto* sa = static_cast<const btConvexShape*>(a.rec->built.shape.get());
    auto* sb = static_cast<const btConvexShape*>(b.rec->built.shape.get());
    btGjkEpaSolver2::sResults r;
    btVector3 guess = b.where.getOrigin() - a.where.getOrigin();
    if (guess.length2() < 1e-12f) guess.setValue(1, 0, 0);
    // Distance between the shapes' cores; the margins make up the rest of each shape.
    if (!btGjkEpaSolver2::Distance(sa, a.where, sb, b.where, guess, r))
        return r.status == btGjkEpaSolver2::sResults::Penetrating;
    return r.distance < sa->getMargin() + sb->getMargin();
}

}  // namespace

bool Impl::overlapsNow(const Placed& a, const Placed& b) {
    const bool swap = a.rec->id > b.rec->id;
    const Placed& lo = swap ? b : a;
    const Placed& hi = swap ? a : b;
    std::vector<OverlapMemo>& memos = lo.rec->memos;
    OverlapMemo* memo = nullptr;
    for (size_t i = 0; i < memos.size();) {
        OverlapMemo& m = memos[i];
        if (m.other == hi.rec->id) {
            memo = &m;
            break;
        }
        // A pair not asked about in the last few steps has most likely parted.
        if (m.step + 4 < steps) {
            m = memos.back();
            memos.pop_back();
            continue;
        }
        ++i;
    }
    if (memo && memo->shape == lo.rec->shapeBuild && memo->otherShape == hi.rec->shapeBuild &&
        memo->otherFirst == swap && memo->where == lo.where && memo->otherWhere == hi.where) {
        memo->step = steps;
        return memo->overlap;
    }
    if (!memo) memo = &memos.emplace_back();
    // The test itself in the order it was always made, so that the outcome is the same.
    *memo = {
        hi.rec->id, lo.rec->shapeBuild, hi.rec->shapeBuild, overlaps(a, b), swap, steps, lo.where,
        hi.where};
    return memo->overlap;
}

bool Impl::testTriggerPair(const btCollisionObject* o0, const btCollisionObject* o1) {
    thread_local std::vector<Placed> l0, l1;
    l0.clear();
    l1.clear();
    if (!placedColliders(o0, l0) || !placedColliders(o1, l1)) return false;
    for (const Placed& a : l0)
        for (const Placed& b : l1)
            if ((a.rec->trigger || b.rec->trigger) && overlapsNow(a, b))
                triggerHits.push_back({a.rec, b.rec});
    return true;
}

ColliderRec* Impl::resolve(const btCollisionObject* obj, int index) const {
    const Owner* w = ownerOf(obj);
    if (!w) return nullptr;
    if (w->collider) return w->collider;
    const auto& parts = w->body->parts;
    if (index >= 0 && static_cast<size_t>(index) < parts.size())
        return parts[static_cast<size_t>(index)];
    return parts.size() == 1 ? parts[0] : nullptr;
}

bool Impl::isSingle(const btCollisionObject* obj) const {
    const Owner* w = ownerOf(obj);
    return w && (w->collider || w->body->parts.size() == 1);
}

bool Impl::gone(const ColliderRec& r) const {
    return r.leaving || r.comp->destroyed() || r.comp->object().destroyed();
}

namespace {

uint64_t mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

}  // namespace

size_t PairIndex::home(uint64_t key) const {
    return static_cast<size_t>(mix(key)) & (slots_.size() - 1);
}

int64_t PairIndex::find(uint64_t key) const {
    if (slots_.empty()) return -1;
    for (size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].key == key) return slots_[i].place;
        if (slots_[i].key == 0) return -1;
    }
}

void PairIndex::insert(uint64_t key, uint32_t place) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    size_t i = home(key);
    while (slots_[i].key != 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = {key, place};
    ++count_;
}

void PairIndex::update(uint64_t key, uint32_t place) {
    for (size_t i = home(key); slots_[i].key != 0; i = (i + 1) & (slots_.size() - 1))
        if (slots_[i].key == key) {
            slots_[i].place = place;
            return;
        }
}

void PairIndex::erase(uint64_t key) {
    const size_t mask = slots_.size() - 1;
    size_t i = home(key);
    while (slots_[i].key != key) {
        if (slots_[i].key == 0) return;
        i = (i + 1) & mask;
    }
    // Backward shift: later keys of the run move up so that no search stops short.
    for (size_t j = (i + 1) & mask; slots_[j].key != 0; j = (j + 1) & mask) {
        const size_t h = home(slots_[j].key);
        // Slot j's key may fill the hole at i if its home is not in (i, j].
        if (((j - h) & mask) >= ((j - i) & mask)) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = Slot{};
    --count_;
}

void PairIndex::reset(size_t n) {
    size_t size = 16;
    while (size < 2 * n) size *= 2;
    if (slots_.size() != size)
        slots_.assign(size, Slot{});
    else
        std::fill(slots_.begin(), slots_.end(), Slot{});
    count_ = 0;
}

void PairIndex::grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(std::max<size_t>(16, old.size() * 2), Slot{});
    count_ = 0;
    for (const Slot& s : old)
        if (s.key != 0) insert(s.key, s.place);
}

namespace {

// Takes a pair out of one collider's list by moving its last pair into the place.
void unlinkPair(std::vector<PairState>& pairs, ColliderRec& r, uint32_t slot) {
    const uint32_t moved = r.pairs.back();
    r.pairs[slot] = moved;
    PairState& m = pairs[moved];
    (m.a == &r ? m.slotA : m.slotB) = slot;
    r.pairs.pop_back();
}

}  // namespace

void Impl::erasePair(uint32_t place) {
    {
        PairState& p = pairs[place];
        unlinkPair(pairs, *p.a, p.slotA);
        unlinkPair(pairs, *p.b, p.slotB);
        pairIndex.erase(p.key);
    }
    const auto last = static_cast<uint32_t>(pairs.size() - 1);
    if (place != last) {
        PairState& m = pairs[place];
        m = pairs[last];
        m.a->pairs[m.slotA] = place;
        m.b->pairs[m.slotB] = place;
        pairIndex.update(m.key, place);
    }
    pairs.pop_back();
}

void Impl::forgetPairs(ColliderRec& r) {
    while (!r.pairs.empty()) erasePair(r.pairs.back());
}

void Impl::dropLeavingPairs() {
    size_t leavingPairs = 0;
    for (ColliderRec* c = leavingColliders; c; c = c->next) leavingPairs += c->pairs.size();
    if (leavingPairs == 0) return;
    // One pass over the table costs about what dropping one pair in eight by itself does.
    if (leavingPairs * 8 < pairs.size()) {
        for (ColliderRec* c = leavingColliders; c; c = c->next) forgetPairs(*c);
        return;
    }
    for (PairState& p : pairs) {
        p.a->pairs.clear();
        p.b->pairs.clear();
    }
    size_t kept = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].a->leaving || pairs[i].b->leaving) continue;
        if (kept != i) pairs[kept] = pairs[i];
        ++kept;
    }
    pairs.resize(kept);
    pairIndex.reset(kept);
    for (uint32_t i = 0; i < kept; ++i) {
        PairState& p = pairs[i];
        pairIndex.insert(p.key, i);
        p.slotA = static_cast<uint32_t>(p.a->pairs.size());
        p.a->pairs.push_back(i);
        p.slotB = static_cast<uint32_t>(p.b->pairs.size());
        p.b->pairs.push_back(i);
    }
}

void Impl::touch(ColliderRec* c0, ColliderRec* c1, const glm::vec3& point,
                 const glm::vec3& normal01) {
    if (!c0 || !c1 || c0 == c1 || gone(*c0) || gone(*c1)) return;
    const bool swap = c0->id > c1->id;
    ColliderRec* a = swap ? c1 : c0;
    ColliderRec* b = swap ? c0 : c1;
    const uint64_t key = pairKey(a->id, b->id);
    const int64_t found = pairIndex.find(key);
    if (found >= 0) {
        pairs[static_cast<size_t>(found)].seen = steps;
        return;
    }
    const auto place = static_cast<uint32_t>(pairs.size());
    PairState& p = pairs.emplace_back();
    p.key = key;
    p.a = a;
    p.b = b;
    p.trigger = a->trigger || b->trigger;
    p.slotA = static_cast<uint32_t>(a->pairs.size());
    a->pairs.push_back(place);
    p.slotB = static_cast<uint32_t>(b->pairs.size());
    b->pairs.push_back(place);
    p.point = point;
    p.normal = swap ? -normal01 : normal01;
    p.seen = steps;
    pairIndex.insert(key, place);
}

void Impl::collectPairs() {
    ++steps;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Between two single shapes every point names the same two colliders, and only the
        // first close enough one matters: the pair keeps the point it was found with.
        const bool single = isSingle(m->getBody0()) && isSingle(m->getBody1());
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderRec* c0 = resolve(m->getBody0(), pt.m_index0);
            ColliderRec* c1 = resolve(m->getBody1(), pt.m_index1);
            if (!c0 || !c1) continue;
            const bool trigger = c0->trigger || c1->trigger;
            // Triggers need a real overlap; contacts count from within the slop.
            if (pt.getDistance() > (trigger ? 0.0f : kContactSlop)) continue;
            // Bullet's normal points from body 1 to body 0.
            touch(c0, c1, (gl(pt.getPositionWorldOnA()) + gl(pt.getPositionWorldOnB())) * 0.5f,
                  gl(pt.m_normalWorldOnB));
            if (single) break;
        }
    }
    for (auto& [c0, c1] : triggerHits) touch(c0, c1, glm::vec3(0), glm::vec3(0, 1, 0));
    triggerHits.clear();

    events.clear();
    auto make = [&](EventKind kind, uint64_t key, const PairState& p) {
        PendingEvent e{};
        e.kind = kind;
        e.key = key;
        e.idA = p.a->id;
        e.idB = p.b->id;
        e.recA = p.a;
        e.recB = p.b;
        e.a = p.a->comp;
        e.b = p.b->comp;
        auto receivers = [](const ColliderRec& r, SceneObject* out[2]) {
            out[0] = &r.comp->object();
            out[1] =
                r.body && &r.body->comp->object() != out[0] ? &r.body->comp->object() : nullptr;
        };
        receivers(*p.a, e.receiversA);
        receivers(*p.b, e.receiversB);
        if (kind == EventKind::CollisionEnter) {
            glm::vec3 rel = velocityAt(*p.b, p.point) - velocityAt(*p.a, p.point);
            e.forA = {p.b->comp, p.b->body ? p.b->body->comp : nullptr, p.point, p.normal, rel};
            e.forB = {p.a->comp, p.a->body ? p.a->body->comp : nullptr, p.point, -p.normal, -rel};
        }
        events.push_back(e);
    };
    // From the back: a pair that ends takes the last one's place, already looked at.
    for (size_t i = pairs.size(); i-- > 0;) {
        PairState& p = pairs[i];
        const bool ended = p.seen != steps;
        // An overlap with a collider whose object is being destroyed ends without a word.
        const bool silent = gone(*p.a) || gone(*p.b);
        if (ended || silent) {
            if (ended && !silent && p.trigger) make(EventKind::TriggerExit, p.key, p);
            erasePair(static_cast<uint32_t>(i));
            continue;
        }
        if (p.fresh)
            make(p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p.key, p);
        else if (p.trigger)
            make(EventKind::TriggerStay, p.key, p);
        p.fresh = false;
    }
    std::sort(events.begin(), events.end(), [](const PendingEvent& x, const PendingEvent& y) {
        return x.kind != y.kind ? x.kind < y.kind : x.key < y.key;
    });
}

void Impl::deliverEvents() {
    // Callbacks may disable, deactivate, destroy or move anything; a collider that left the
    // physics world (disabled or deactivated) takes part in no further event of this step.
    auto alive = [&](const PendingEvent& e) {
        return e.recA->id == e.idA && !e.recA->leaving && e.recB->id == e.idB && !e.recB->leaving;
    };
    auto call = [&](SceneObject* obj, const PendingEvent& e, Collider& other,
                    const Collision& collision) {
        if (!obj || !alive(e)) return;
        world.forEachLive(*obj, [&](Component& c) {
            if (!alive(e)) return;
            switch (e.kind) {
                case EventKind::TriggerEnter:
                    c.onTriggerEnter(other);
                    break;
                case EventKind::TriggerStay:
                    c.onTriggerStay(other);
                    break;
                case EventKind::TriggerExit:
                    c.onTriggerExit(other);
                    break;
                case EventKind::CollisionEnter:
                    c.onCollisionEnter(collision);
                    break;
            }
        });
    };
    for (size_t i = 0; i < events.size(); ++i) {
        const PendingEvent e = events[i];
        for (SceneObject* o : e.receiversA) call(o, e, *e.b, e.forA);
        for (SceneObject* o : e.receiversB) call(o, e, *e.a, e.forB);
    }
    events.clear();
}

}  // namespace tr::physics_detail
