#pragma once
// Colliders: the shapes scene objects have in the physics world. A collider on an object with a
// rigid body (or under one) moves with that body; a collider with no body is static geometry
// that follows its transform when game code moves it. A trigger collider reports overlaps
// (trigger enter / stay / exit) and takes no part in contact response. docs/physics.md holds
// the rules. Units: metres, in the object's local space unless said otherwise.

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/solid_geometry.h"

namespace tr {

class RigidBody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderRec;
struct Impl;
}  // namespace physics_detail

// The shape a collider describes, in its object's local space (before the object's scale).
struct ColliderGeometry {
    enum class Kind { Box, Sphere, Capsule, Mesh, Plane };
    Kind kind = Kind::Box;
    glm::vec3 center{0, 0, 0};  // metres
    glm::vec3 size{1, 1, 1};    // box: full extents; plane: x and z extents (y unused), metres
    float radius = 0.5f;        // sphere and capsule, metres
    float height = 2.0f;        // capsule: end to end, caps included, metres
    int direction = 1;          // capsule axis: 0 = x, 1 = y, 2 = z
    const std::vector<glm::vec3>* vertices = nullptr;  // mesh
    const std::vector<int>* triangles = nullptr;       // mesh: three vertex indices a triangle
    uint32_t meshVersion = 0;                          // mesh: bumped by MeshCollider::setMesh
};

// Base of every collider; not usable on its own.
class Collider : public Component, public SolidGeometry {
  public:
    bool isTrigger = false;     // overlaps report trigger events; no contact response
    glm::vec3 center{0, 0, 0};  // offset of the shape from the object's origin, metres (local)

    void setTrigger(bool on) { isTrigger = on; }
    // The rigid body this collider moves with (on its object or the nearest parent), or null
    // when it is static. Valid while the collider is enabled; updated at the next physics step.
    RigidBody* attachedRigidBody() const;
    // The collider's object's name and tag, for trigger and collision handlers.
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;

    virtual ColliderGeometry geometry() const = 0;
    // The shape's triangles in world space (three corners each), with the object's pose and
    // scale applied. Spheres and capsules are approximated. Used to build the navigation mesh.
    std::vector<glm::vec3> worldTriangles() const override;

    void onEnable() override;
    void onDisable() override;

  private:
    friend struct physics_detail::Impl;
    physics_detail::ColliderRec* rec_ = nullptr;  // set while registered with the physics world
};

// A box of `size` (full extents, metres) around `center`.
class BoxCollider : public Collider {
  public:
    glm::vec3 size{1, 1, 1};
    ColliderGeometry geometry() const override;
};

// A sphere of `radius` metres around `center`; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    ColliderGeometry geometry() const override;
};

// A capsule along axis `direction` (0 = x, 1 = y, 2 = z): `height` end to end (caps included),
// `radius` metres.
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    ColliderGeometry geometry() const override;
};

// Static triangle geometry (ground, buildings). Only static: a mesh collider under a rigid body
// is refused with a log line. Triangles wind clockwise seen from their front (outside) face.
class MeshCollider : public Collider {
  public:
    std::vector<glm::vec3> vertices;  // metres, local
    std::vector<int> triangles;       // three indices into `vertices` a triangle

    // Replaces the mesh; the physics world rebuilds the shape at its next step.
    void setMesh(std::vector<glm::vec3> verts, std::vector<int> tris);
    ColliderGeometry geometry() const override;

  private:
    uint32_t version_ = 0;
};

// Flat ground: a rectangle of `size` (x by z, metres) in the object's local xz plane through
// `center`, solid for one metre below its surface so that fast bodies do not pass through.
class PlaneCollider : public Collider {
  public:
    glm::vec2 size{10, 10};
    ColliderGeometry geometry() const override;
};

// A contact that began between two colliders, as seen by one of them.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidBody = nullptr;  // the other collider's rigid body, null if static
    glm::vec3 point{0, 0, 0};        // contact point, world space, metres
    glm::vec3 normal{0, 1, 0};       // unit normal pointing from the other collider to this one
    glm::vec3 relativeVelocity{0, 0, 0};  // other's velocity minus this one's at the point, m/s

    SceneObject& object() const { return collider->object(); }
};

}  // namespace tr
