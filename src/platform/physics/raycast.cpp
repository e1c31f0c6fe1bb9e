// Ray casts and overlap tests against the physics world.

#include "platform/physics/raycast.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/physics/physics_internal.h"

namespace tr {

// Follows the collider pointer without a check, so call it on a hit that a cast returned; a
// default-made RaycastHit has a null collider.
SceneObject& RaycastHit::object() const {
    return collider->object();
}

namespace physics_detail {
namespace {

// Rays longer than this are cut to it, metres.
constexpr float kLongestRay = 100000.0f;

// Runs per candidate before the exact shape test, for rays and overlaps alike, and takes the place
// of Bullet's own group and mask filter. An object without an owner record is skipped. With
// Ignore, one is dropped only if its owner names a collider that is a trigger.
bool wanted(const btBroadphaseProxy* proxy, TriggerHits triggers) {
    const Owner* w = ownerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!w) return false;
    return triggers == TriggerHits::Collide || !(w->collider && w->collider->trigger);
}

// Turns Bullet's ray results into RaycastHit values. With `every` false, each hit shortens the
// ray, so a later one can only be nearer and `hits` holds one entry at most; with `every` true,
// the ray keeps its full length and hits pile up unsorted.
struct RayCollector : btCollisionWorld::RayResultCallback {
    RayCollector(const Impl& im, TriggerHits t, bool all, const glm::vec3& from,
                 const glm::vec3& dir, float length)
        : impl(im), triggers(t), every(all), origin(from), direction(dir), length(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return wanted(proxy, triggers); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // A compound's part comes as its index in the compound.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = impl.resolve(r.m_collisionObject, index);
        // Handing back the unchanged fraction drops this hit without shortening the ray, so
        // objects behind it can still be found.
        if (!c) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        RaycastHit h;
        h.collider = c->comp;
        h.rigidBody = c->body ? c->body->comp : nullptr;
        // The fraction runs from 0 at the origin to 1 at the ray's end: 0.25 on a 50 m ray is 12.5
        // m.
        h.distance = static_cast<float>(r.m_hitFraction) * length;
        h.point = origin + direction * h.distance;
        glm::vec3 nn = gl(n);
        // A zero normal cannot be normalised without giving NaN, so straight up stands in for it.
        h.normal = glm::length(nn) > 0 ? glm::normalize(nn) : glm::vec3(0, 1, 0);
        m_collisionObject = r.m_collisionObject;
        if (every) {
            hits.push_back(h);
            // The fraction stays at its starting value here; lowering it would make Bullet skip
            // the colliders farther along.
            return m_closestHitFraction;
        }
        if (hits.empty())
            hits.push_back(h);
        else
            hits[0] = h;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    const Impl& impl;
    TriggerHits triggers;
    bool every;
    glm::vec3 origin, direction;
    float length;
    std::vector<RaycastHit> hits;
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const Impl& im, TriggerHits t, const btCollisionObject& p)
        : impl(im), triggers(t), probe(p) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return wanted(proxy, triggers); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // Bullet also reports points of shapes that are near but still apart, with a positive
        // distance; those are not overlaps.
        if (cp.getDistance() > 0) return 0;
        // The probe may come as either object of the pair, and the part index must be taken from
        // the same side as the other object.
        const bool firstIsProbe = w0->getCollisionObject() == &probe;
        ColliderRec* c =
            impl.resolve(firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject(),
                         firstIsProbe ? index1 : index0);
        // One collider can give several contact points, so it is added only the first time.
        if (c && std::find(found.begin(), found.end(), c->comp) == found.end())
            found.push_back(c->comp);
        return 0;
    }

    const Impl& impl;
    TriggerHits triggers;
    const btCollisionObject& probe;
    std::vector<Collider*> found;
};

}  // namespace
}  // namespace physics_detail

using physics_detail::bt;

static std::vector<RaycastHit> castRay(physics_detail::Impl& im, const glm::vec3& origin,
                                       const glm::vec3& direction, float maxDistance,
                                       TriggerHits triggers, bool all) {
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(len > 1e-9f) || !std::isfinite(len)) {
        im.world.log().error("ray cast: the direction has no length; nothing is hit");
        return {};
    }
    if (std::isnan(maxDistance) || maxDistance < 0) return {};
    // Turns the default infinite distance into a finite one; an infinite end point would spoil the
    // ray arithmetic.
    const float reach = std::min(maxDistance, physics_detail::kLongestRay);
    // Both calls must come before the cast: Bullet picks its candidates by their bounding boxes,
    // and a stale box could hide an object from the ray.
    im.prepare();
    im.freshenAabbs();
    // With a unit direction, distances are metres whatever length was passed: direction (0, 0, 5)
    // with a reach of 10 ends 10 m away, not 50.
    const glm::vec3 dir = direction / len;
    const glm::vec3 end = origin + dir * reach;
    physics_detail::RayCollector cb(im, triggers, all, origin, dir, reach);
    im.dynamics.rayTest(bt(origin), bt(end), cb);
    // Bullet reports hits in the order it visits objects, not by distance.
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return std::move(cb.hits);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, TriggerHits triggers) {
    auto hits = castRay(*impl_, origin, direction, maxDistance, triggers, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance,
                                                 TriggerHits triggers) {
    return castRay(*impl_, origin, direction, maxDistance, triggers, true);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius,
                                                   TriggerHits triggers) {
    auto& im = *impl_;
    // Zero, negative and NaN radii all end here with an empty result.
    if (!(radius > 0)) return {};
    im.prepare();
    im.freshenAabbs();
    btSphereShape shape(radius);
    // The probe is never added to the world. It and its shape live on the stack, and contactTest
    // uses them only during the call.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    physics_detail::OverlapCollector cb(im, triggers, probe);
    im.dynamics.contactTest(&probe, cb);
    return std::move(cb.found);
}

}  // namespace tr
