#include "platform/packages/cable.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/physics/rigid_body.h"

namespace tr {

namespace {

// The body an end moves with: on its object or the nearest parent; null for an anchor.
RigidBody* movingBody(SceneObject* end) {
    if (!end) return nullptr;
    RigidBody* rb = end->getComponentInParent<RigidBody>();
    if (!rb || !rb->isActiveAndEnabled() || rb->isKinematic) return nullptr;
    return rb;
}

}  // namespace

SceneObject* Cable::startObject() const {
    if (SceneObject* a = endA.get()) return a;
    if (endATag.empty()) return nullptr;
    if (SceneObject* f = found_.get(); f && !f->destroyed()) return f;
    SceneObject* tagged = world().findWithTag(endATag);
    if (tagged && !endAChild.empty()) tagged = tagged->findDescendant(endAChild);
    found_ = Ref<SceneObject>(tagged);
    return tagged;
}

SceneObject* Cable::endObject() const {
    return endB.get();
}

glm::vec3 Cable::startPoint() const {
    const SceneObject* a = startObject();
    return a ? a->transform().position() : transform().position();
}

glm::vec3 Cable::endPoint() const {
    const SceneObject* b = endObject();
    return b ? b->transform().position() : transform().position();
}

float Cable::sagDepth() const {
    // A parabola of span s and depth h is about s + 8h²/3s long: the depth that makes it
    // `length`.
    const float s = glm::distance(startPoint(), endPoint());
    const float slack = length - s;
    if (slack <= 0 || s <= 0) return std::max(slack, 0.0f) * 0.5f;
    return std::sqrt(3.0f * s * slack / 8.0f);
}

std::vector<glm::vec3> Cable::points() const {
    const int n = std::max(segments, 1);
    const glm::vec3 a = startPoint();
    const glm::vec3 b = endPoint();
    const float h = sagDepth();
    std::vector<glm::vec3> out;
    out.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        glm::vec3 p = a + (b - a) * t;
        p.y -= 4.0f * h * t * (1.0f - t);
        out.push_back(p);
    }
    return out;
}

void Cable::fasten(SceneObject* to, SceneObject* animal) {
    endA = Ref<SceneObject>(to);
    if (animal && !endB) endB = Ref<SceneObject>(animal);
    object().setActive(true);
    setEnabled(true);
}

void Cable::onFixedUpdate() {
    SceneObject* a = startObject();
    SceneObject* b = endObject();
    if (!a || !b) {
        taut = false;
        return;
    }
    const glm::vec3 pa = a->transform().position();
    const glm::vec3 pb = b->transform().position();
    distance = glm::distance(pa, pb);
    taut = distance > length;
    if (!taut || distance <= 0) return;
    RigidBody* ra = pullEndA ? movingBody(a) : nullptr;
    RigidBody* rb = movingBody(b);
    if (!rb && towEndB && !b->isChildOf(*a)) {
        // Nothing physical to pull on: the object itself is brought back to the rope's length,
        // and keeps its own way of moving (its controller goes on from where it is put).
        const glm::vec3 n = (pb - pa) / distance;
        b->transform().setPosition(pb - n * (distance - length));
        distance = length;
        return;
    }
    if (ra == rb) return;  // both ends on one body, or neither moves
    const float wa = ra ? 1.0f / std::max(ra->mass, 1e-4f) : 0.0f;
    const float wb = rb ? 1.0f / std::max(rb->mass, 1e-4f) : 0.0f;
    const float w = wa + wb;
    const glm::vec3 n = (pb - pa) / distance;  // from A to B
    // Overshoot back along the rope; the bodies keep their velocity when moved.
    const float over = distance - length;
    if (ra) ra->transform().setPosition(ra->transform().position() + n * (over * wa / w));
    if (rb) rb->transform().setPosition(rb->transform().position() - n * (over * wb / w));
    // No more parting along the rope.
    const glm::vec3 va = ra ? ra->velocity() : glm::vec3(0);
    const glm::vec3 vb = rb ? rb->velocity() : glm::vec3(0);
    const float parting = glm::dot(vb - va, n);
    if (parting <= 0) return;
    const float j = parting / w;
    if (ra) ra->setVelocity(va + n * (j * wa));
    if (rb) rb->setVelocity(vb - n * (j * wb));
}

void registerCableTypes(TypeRegistry& reg) {
    reg.type<Cable>("Cable")
        .base<Component>()
        .field("endA", &Cable::endA)
        .field("endB", &Cable::endB)
        .field("endATag", &Cable::endATag)
        .field("endAChild", &Cable::endAChild)
        .field("length", &Cable::length)
        .field("pullEndA", &Cable::pullEndA)
        .field("towEndB", &Cable::towEndB)
        .field("segments", &Cable::segments)
        .field("distance", &Cable::distance)
        .field("taut", &Cable::taut);
}

}  // namespace tr
