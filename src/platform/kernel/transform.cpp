/*
 * Keeps each object's world pose in step with its local values, and holds the rotation maths this
 * needs. Local setters store a value, bump the version and mark the subtree stale. World setters
 * convert through the parent and then use the local setters, so local values are the only real
 * state. World reads go through fresh(), which recomputes a stale transform after its parent. That
 * cache is mutable, so even a const read can write to this object and its ancestors.
 */
#include "platform/kernel/transform.h"

#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <cmath>

#include "platform/kernel/scene_object.h"

namespace tr {

namespace math {

// The axis may have any length except zero, since it is normalized here.
glm::quat angleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::quat euler(const glm::vec3& d) {
    // z first, then x, then y: q = qy * qx * qz
    return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

namespace {
float wrap360(float deg) {
    // fmod keeps the sign of its input: -450 leaves -90, which the next line lifts to 270.
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 359.9995f) w = 0;  // keep 360 - epsilon from printing as 360
    return w;
}
}  // namespace

glm::vec3 toEuler(const glm::quat& q) {
    glm::mat4 m = glm::mat4_cast(glm::normalize(q));
    float y = 0, x = 0, z = 0;
    // The angles come out in product order y, x, z, matching euler(), and are returned in x, y, z
    // slots. Feeding them back to euler() gives the same rotation, though not always the angles
    // first put in.
    glm::extractEulerAngleYXZ(m, y, x, z);
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::vec3 moveTowards(const glm::vec3& from, const glm::vec3& to, float maxDistance) {
    glm::vec3 d = to - from;
    float len = glm::length(d);
    // The zero test matters when maxDistance is negative; without it, equal points would divide by
    // zero below.
    if (len <= maxDistance || len == 0.0f) return to;
    return from + d / len * maxDistance;
}

float moveTowards(float from, float to, float maxDelta) {
    if (std::fabs(to - from) <= maxDelta) return to;
    return from + (to > from ? maxDelta : -maxDelta);
}

float angle(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, so the sign is dropped. The cap at 1 keeps rounding from
    // making acos return NaN. A dot of 0.7071 gives 2 * 45 = 90 degrees.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    float a = angle(from, to);
    if (a < 1e-4f) return to;
    // The share of the arc to cover: 90 degrees apart with a limit of 30 gives t = 1/3. The early
    // return above keeps this from dividing by almost zero.
    float t = std::min(1.0f, maxDegrees / a);
    return glm::normalize(glm::slerp(from, to, t));
}

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f)));
}

glm::quat lerp(const glm::quat& a, const glm::quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    glm::quat bb = glm::dot(a, b) < 0 ? -b : b;  // the short way round
    glm::quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                a.z + (bb.z - a.z) * t);
    return glm::normalize(r);
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 z = forward / len;
    glm::vec3 x = glm::cross(up, z);
    // With forward and up both (0, 1, 0) the first cross product is zero; this one gives x = (-1,
    // 0, 0), so the object's own up becomes (0, 0, 1).
    if (glm::length(x) < 1e-6f) x = glm::cross(glm::vec3(0, 0, 1), z);  // looking straight up/down
    // Still zero when forward and up both lie along the z axis, so a fixed x is used.
    if (glm::length(x) < 1e-6f) x = glm::vec3(1, 0, 0);
    x = glm::normalize(x);
    glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

}  // namespace math

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::markStale() {
    if (stale_) return;  // and so is everything under it
    stale_ = true;
    for (SceneObject* child : owner_.children()) child->transform().markStale();
}

// Refreshing the parent first means no transform turns fresh under a stale parent, which the early
// return in markStale() relies on. Example: parent at (10, 0, 0), scale 2, turned 90 degrees about
// y; local (0, 0, 1) scales to (0, 0, 2), turns to (2, 0, 0) and lands at (12, 0, 0).
void Transform::refresh() const {
    if (const Transform* p = parent()) {
        const Transform& pf = p->fresh();
        worldPosition_ = pf.worldPosition_ + pf.worldRotation_ * (pf.worldScale_ * localPosition_);
        worldRotation_ = glm::normalize(pf.worldRotation_ * localRotation_);
        // A per-axis product that ignores the local rotation, so it is approximate for a turned
        // child of an unevenly scaled parent.
        worldScale_ = pf.worldScale_ * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    stale_ = false;
    // Counts recomputations, so several changes between two reads raise it once.
    ++worldVersion_;
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    ++version_;
    markStale();
}
void Transform::setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    ++version_;
    markStale();
}
void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    ++version_;
    markStale();
}

glm::vec3 Transform::position() const {
    return fresh().worldPosition_;
}

glm::quat Transform::rotation() const {
    return fresh().worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
    return fresh().worldScale_;
}

void Transform::setPosition(const glm::vec3& pos) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(pos) : pos);
}

void Transform::setRotation(const glm::quat& q) {
    const Transform* p = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    setLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const glm::vec3& pos, const glm::quat& q) {
    setPosition(pos);
    setRotation(q);
}

glm::vec3 Transform::eulerAngles() const {
    return math::toEuler(rotation());
}
glm::vec3 Transform::localEulerAngles() const {
    return math::toEuler(localRotation_);
}
void Transform::setEulerAngles(const glm::vec3& d) {
    setRotation(math::euler(d));
}
void Transform::setLocalEulerAngles(const glm::vec3& d) {
    setLocalRotation(math::euler(d));
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-6f) return;
    setRotation(math::lookRotation(d, up));
}

void Transform::translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta is turned but not scaled: its length is in world metres whatever the object's
    // scale.
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    glm::quat r = math::euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRotation_ * r);
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    const Transform& f = fresh();
    return f.worldPosition_ + f.worldRotation_ * (f.worldScale_ * local);
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    const Transform& f = fresh();
    const glm::vec3 s = f.worldScale_;
    glm::vec3 v = glm::inverse(f.worldRotation_) * (world - f.worldPosition_);
    // An axis with zero scale cannot be inverted; its coordinate becomes 0 instead of infinity or
    // NaN.
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

// Position and scale are left out, so the vector keeps its length.
glm::vec3 Transform::transformDirection(const glm::vec3& local) const {
    return rotation() * local;
}
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

}  // namespace tr
