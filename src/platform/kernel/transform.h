#pragma once
// The transform of a scene object: local position, rotation and scale, and the world values
// derived through the parents. Units: metres, degrees for Euler angles. The axes follow the
// game's convention: +y up, +z forward, +x right.
//
// The world values are kept, not worked out on every read: a change of an object's local
// values or of its parent marks it and everything under it stale, and a read of a stale one
// works it out again from its parent's (itself brought up to date first).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace tr {

class SceneObject;

class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& object() const { return owner_; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    // Euler angles in degrees, applied z, then x, then y.
    glm::vec3 eulerAngles() const;
    glm::vec3 localEulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    // Turns so that forward points at `target` (world position), keeping `up` up.
    void lookAt(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
    void translate(const glm::vec3& delta, bool worldSpace = false);
    void rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);

    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

    // Bumped by every change of this transform (not of its parents).
    uint64_t version() const { return version_; }
    // Changes whenever the world values may have changed (this transform's, or any parent's):
    // equal numbers mean an unchanged world pose and scale. Systems that mirror poses (physics)
    // skip the objects whose number they have seen.
    uint64_t worldVersion() const {
        if (stale_) refresh();
        return worldVersion_;
    }

    // The object's parent has changed: its world values, and those of everything under it,
    // are worked out again when next read. Whatever re-parents an object calls it.
    void parentChanged() { markStale(); }

  private:
    void markStale();
    void refresh() const;
    const Transform& fresh() const {
        if (stale_) refresh();
        return *this;
    }

    SceneObject& owner_;
    glm::vec3 localPosition_{0, 0, 0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1, 1, 1};
    uint64_t version_ = 0;
    // The world values as last worked out; stale once this or a parent changed. A stale
    // transform's descendants are all stale too, so marking stops at one already marked.
    mutable glm::vec3 worldPosition_{0, 0, 0};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable glm::vec3 worldScale_{1, 1, 1};
    mutable uint64_t worldVersion_ = 0;
    mutable bool stale_ = true;
};

// Rotation and vector helpers with the engine's conventions.
namespace math {
// Euler angles in degrees (z, then x, then y) to a rotation, and back (each in [0, 360)).
glm::quat euler(const glm::vec3& degrees);
glm::vec3 toEuler(const glm::quat& q);
// Moves `from` towards `to` by at most `maxDistance` metres, never overshooting.
glm::vec3 moveTowards(const glm::vec3& from, const glm::vec3& to, float maxDistance);
float moveTowards(float from, float to, float maxDelta);
// Turns `from` towards `to` by at most `maxDegrees`, never overshooting.
glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// Angle between two rotations in degrees, in [0, 180].
float angle(const glm::quat& a, const glm::quat& b);
// Spherical blend; t clamped to [0, 1].
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);
// Normalized linear blend; t clamped to [0, 1].
glm::quat lerp(const glm::quat& a, const glm::quat& b, float t);
// The rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
glm::quat angleAxis(float degrees, const glm::vec3& axis);
}  // namespace math

}  // namespace tr
