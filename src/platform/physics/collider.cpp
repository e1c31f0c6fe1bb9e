/*
 * Registers colliders with the physics world and describes their shapes. Enabling adds a collider
 * to the PhysicsWorld, created if absent; disabling goes back through rec_, which is null while
 * unregistered. Each shape class fills a ColliderGeometry in local space from its own fields.
 * worldTriangles reads that through the virtual geometry(), so it needs no registration; it turns
 * spheres and capsules into the boxes that enclose them.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <array>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace tr {

// Null both for a static collider and for one that is not registered, so null alone does not prove
// the collider static.
RigidBody* Collider::attachedRigidBody() const {
    return rec_ && rec_->body ? rec_->body->comp : nullptr;
}

const std::string& Collider::name() const {
    return object().name();
}

const std::string& Collider::tag() const {
    return object().tag();
}

bool Collider::compareTag(std::string_view t) const {
    return object().compareTag(t);
}

void Collider::onEnable() {
    world().getOrAddSystem<PhysicsWorld>().add(*this);
}

void Collider::onDisable() {
    // Registered, it knows its physics world: no look-up (a scene of thousands goes at once).
    if (rec_) rec_->impl->removeCollider(*this);
}

namespace {

// Two triangles for the quad a-b-c-d (in order round its edge), wound so that the normal
// (b - a) x (c - a) points along `out`.
void addQuad(std::vector<glm::vec3>& tris, const glm::vec3& a, const glm::vec3& b,
             const glm::vec3& c, const glm::vec3& d, const glm::vec3& out) {
    glm::vec3 n = glm::cross(b - a, c - a);
    // A normal facing away from `out` reverses both triangles, so callers may give the corners in
    // either direction round the edge.
    if (glm::dot(n, out) >= 0)
        tris.insert(tris.end(), {a, b, c, a, c, d});
    else
        tris.insert(tris.end(), {a, c, b, a, d, c});
}

// The twelve triangles of a box given in the object's local space, outward facing.
std::vector<glm::vec3> boxTriangles(const Transform& t, const glm::vec3& center,
                                    const glm::vec3& half) {
    std::array<glm::vec3, 8> p;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the corner index choose the +x, +y and +z sides: corner 5 (binary
        // 101) is (+x, -y, +z).
        glm::vec3 sign{(i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f};
        p[static_cast<size_t>(i)] = t.transformPoint(center + sign * half);
    }
    glm::vec3 mid = t.transformPoint(center);
    std::vector<glm::vec3> tris;
    // Faces as corner indices round their edges: -x, +x, -y, +y, -z, +z.
    static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        const glm::vec3& a = p[static_cast<size_t>(f[0])];
        const glm::vec3& b = p[static_cast<size_t>(f[1])];
        const glm::vec3& c = p[static_cast<size_t>(f[2])];
        const glm::vec3& d = p[static_cast<size_t>(f[3])];
        // The vector from the box's centre to the face's centre points outward in world space, so
        // the winding holds even when a negative scale mirrors the corners.
        addQuad(tris, a, b, c, d, (a + b + c + d) * 0.25f - mid);
    }
    return tris;
}

}  // namespace

std::vector<glm::vec3> Collider::worldTriangles() const {
    using Kind = ColliderGeometry::Kind;
    const ColliderGeometry g = geometry();
    const Transform& t = transform();
    switch (g.kind) {
        case Kind::Box:
            return boxTriangles(t, g.center, glm::abs(g.size) * 0.5f);
        case Kind::Plane: {
            glm::vec3 h{std::abs(g.size.x) * 0.5f, 0, std::abs(g.size.z) * 0.5f};
            glm::vec3 a = t.transformPoint(g.center + glm::vec3(-h.x, 0, -h.z));
            glm::vec3 b = t.transformPoint(g.center + glm::vec3(h.x, 0, -h.z));
            glm::vec3 c = t.transformPoint(g.center + glm::vec3(h.x, 0, h.z));
            glm::vec3 d = t.transformPoint(g.center + glm::vec3(-h.x, 0, h.z));
            std::vector<glm::vec3> tris;
            addQuad(tris, a, b, c, d, t.up());
            return tris;
        }
        case Kind::Sphere:
            return boxTriangles(t, g.center, glm::vec3(g.radius));
        case Kind::Capsule: {
            glm::vec3 half(g.radius);
            // The half extent along the axis is at least the radius: radius 0.5 and height 2 along
            // y give (0.5, 1, 0.5). A direction outside 0 to 2 leaves a cube.
            if (g.direction >= 0 && g.direction <= 2)
                half[g.direction] = std::max(g.radius, g.height * 0.5f);
            return boxTriangles(t, g.center, half);
        }
        case Kind::Mesh: {
            std::vector<glm::vec3> tris;
            if (!g.vertices || !g.triangles) return tris;
            const auto& v = *g.vertices;
            const auto& idx = *g.triangles;
            // Stops before an incomplete last triangle: with 7 indices, i takes 0 and 3 and the
            // seventh index is ignored.
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                bool ok = true;
                for (size_t k = 0; k < 3; ++k)
                    ok = ok && idx[i + k] >= 0 && static_cast<size_t>(idx[i + k]) < v.size();
                // One index out of range drops the whole triangle, which keeps the output in
                // groups of three corners.
                if (!ok) continue;
                for (size_t k = 0; k < 3; ++k)
                    tris.push_back(t.transformPoint(v[static_cast<size_t>(idx[i + k])] + g.center));
            }
            return tris;
        }
    }
    return {};
}

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Box;
    g.center = center;
    g.size = size;
    return g;
}

ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Sphere;
    g.center = center;
    g.radius = radius;
    return g;
}

ColliderGeometry CapsuleCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Capsule;
    g.center = center;
    g.radius = radius;
    g.height = height;
    g.direction = direction;
    return g;
}

void MeshCollider::setMesh(std::vector<glm::vec3> verts, std::vector<int> tris) {
    vertices = std::move(verts);
    triangles = std::move(tris);
    // Lets a reader of geometry() see that the mesh changed; writing `vertices` or `triangles`
    // directly leaves this number as it was.
    ++version_;
}

ColliderGeometry MeshCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Mesh;
    g.center = center;
    // Pointers into this collider, not copies: they show later edits and must not outlive it.
    g.vertices = &vertices;
    g.triangles = &triangles;
    g.meshVersion = version_;
    return g;
}

ColliderGeometry PlaneCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Plane;
    g.center = center;
    // The second component of the 2D size is the z extent: {10, 20} becomes {10, 0, 20}.
    g.size = {size.x, 0, size.y};
    return g;
}

}  // namespace tr
