// Bullet shapes made from colliders' geometry.

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include "platform/physics/physics_internal.h"

namespace tr::physics_detail {

namespace {

// Thickness of the slab under a plane collider's surface, metres.
constexpr float kPlaneThickness = 1.0f;
// Bullet's default collision margin, metres; smaller boxes get a smaller one.
constexpr float kDefaultMargin = 0.04f;

// A sphere whose bounds reach a millimetre past it. One part of a body of several (a horse's
// feet) resting exactly on a surface would otherwise lose its contact, and drop a step's fall,
// whenever a rounding error lifted its bounds clear of the surface's.
class SphereShape : public btSphereShape {
  public:
    using btSphereShape::btSphereShape;
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        btSphereShape::getAabb(t, aabbMin, aabbMax);
        // Widens the bounds alone, after the base class has computed them: a sphere of radius 0.5
        // at the origin reports ±0.501 on each axis, while its radius, and so the surface that
        // contacts are computed from, stays 0.5.
        const btVector3 pad(1e-3f, 1e-3f, 1e-3f);
        aabbMin -= pad;
        aabbMax += pad;
    }
};

float maxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

// Snapshots what a shape was built from. Mesh lists enter only as their version and lengths, a
// null list counting as 0, so moving a vertex without changing meshVersion leaves the key the
// same.
ShapeKey shapeKey(const ColliderGeometry& g, const glm::vec3& scale) {
    ShapeKey k;
    k.kind = g.kind;
    k.center = g.center;
    k.size = g.size;
    k.scale = scale;
    k.radius = g.radius;
    k.height = g.height;
    k.direction = g.direction;
    k.meshVersion = g.meshVersion;
    k.vertexCount = g.vertices ? g.vertices->size() : 0;
    k.indexCount = g.triangles ? g.triangles->size() : 0;
    return k;
}

// Compares only the fields that matter to the collider's kind, so a changed radius on a box still
// fits. The scale in the key is not looked at; a caller that cares about it has to compare it
// separately.
bool geometryFits(const ShapeKey& k, const ColliderGeometry& g) {
    using Kind = ColliderGeometry::Kind;
    if (k.kind != g.kind || k.center != g.center) return false;
    switch (g.kind) {
        case Kind::Box:
        case Kind::Plane:
            return k.size == g.size;
        case Kind::Sphere:
            return k.radius == g.radius;
        case Kind::Capsule:
            return k.radius == g.radius && k.height == g.height && k.direction == g.direction;
        case Kind::Mesh:
            return k.meshVersion == g.meshVersion &&
                   k.vertexCount == (g.vertices ? g.vertices->size() : 0) &&
                   k.indexCount == (g.triangles ? g.triangles->size() : 0);
    }
    return false;
}

// On failure returns nothing and puts the reason in `problem`; on success `problem` is left
// untouched.
std::optional<BuiltShape> buildShape(const ColliderGeometry& g, const glm::vec3& scale,
                                     std::string& problem) {
    using Kind = ColliderGeometry::Kind;
    // Sizes use the absolute scale, since a mirrored box, sphere or capsule is the same solid.
    // Centres and mesh vertices keep the sign: centre x 1 under scale x -2 lands at -2.
    const glm::vec3 s = glm::abs(scale);
    BuiltShape out;
    out.offset.setOrigin(bt(g.center * scale));
    switch (g.kind) {
        case Kind::Box: {
            glm::vec3 half = glm::abs(g.size * s) * 0.5f;
            if (half.x <= 0 || half.y <= 0 || half.z <= 0) {
                problem = "box size must be positive on every axis";
                return std::nullopt;
            }
            auto box = std::make_unique<btBoxShape>(bt(half));
            float smallest = std::min({half.x, half.y, half.z});
            // The margin lies inside the box, so it must stay well below the half extents. A
            // smallest half extent of 0.1 gives 0.025; from 0.16 upwards the default 0.04 applies.
            box->setMargin(std::min(kDefaultMargin, smallest * 0.25f));
            out.shape = std::move(box);
            break;
        }
        case Kind::Plane: {
            // The slab's thickness ignores both size.y and the scale, so half.y is always 0.5.
            glm::vec3 half{std::fabs(g.size.x * s.x) * 0.5f, kPlaneThickness * 0.5f,
                           std::fabs(g.size.z * s.z) * 0.5f};
            if (half.x <= 0 || half.z <= 0) {
                problem = "plane size must be positive";
                return std::nullopt;
            }
            auto box = std::make_unique<btBoxShape>(bt(half));
            box->setMargin(std::min(kDefaultMargin, std::min(half.x, half.z) * 0.25f));
            out.shape = std::move(box);
            // Lowers the slab by half its thickness along the collider's own y axis, which puts
            // its top face, not its middle, at the scaled centre.
            out.offset.setOrigin(bt(g.center * scale + glm::vec3(0, -half.y, 0)));
            break;
        }
        case Kind::Sphere: {
            // A sphere can't be stretched, so the largest axis scale wins: radius 0.5 under scale
            // (1, 3, 2) becomes 1.5.
            float r = g.radius * std::max({s.x, s.y, s.z});
            // The negated test also rejects a NaN radius.
            if (!(r > 0)) {
                problem = "sphere radius must be positive";
                return std::nullopt;
            }
            out.shape = std::make_unique<SphereShape>(r);
            break;
        }
        case Kind::Capsule: {
            // Must come before `s[d]` below, which indexes the scale with this value.
            if (g.direction < 0 || g.direction > 2) {
                problem = "capsule direction must be 0 (x), 1 (y) or 2 (z)";
                return std::nullopt;
            }
            const int d = g.direction;
            float across = d == 0 ? maxAbs(s.y, s.z) : d == 1 ? maxAbs(s.x, s.z) : maxAbs(s.x, s.y);
            float r = g.radius * across;
            float h = g.height * s[d];
            if (!(r > 0)) {
                problem = "capsule radius must be positive";
                return std::nullopt;
            }
            // Bullet wants the length between the cap centres, whereas `height` runs from tip to
            // tip: height 2 with radius 0.5 gives 1. A height below twice the radius gives 0, a
            // ball of the full radius.
            float cylinder = std::max(0.0f, h - 2 * r);
            if (d == 0)
                out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (d == 1)
                out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            break;
        }
        case Kind::Mesh: {
            const auto* verts = g.vertices;
            const auto* tris = g.triangles;
            if (!verts || !tris || tris->empty() || tris->size() % 3 != 0) {
                problem = "mesh needs triangles: a list of vertex indices, three a triangle";
                return std::nullopt;
            }
            auto mesh = std::make_unique<btTriangleMesh>(true, false);
            for (size_t i = 0; i < tris->size(); i += 3) {
                int ia = (*tris)[i], ib = (*tris)[i + 1], ic = (*tris)[i + 2];
                const int n = static_cast<int>(verts->size());
                // Checked before `at` reads the vertices, as one bad index would read outside the
                // list. A single bad triangle rejects the whole mesh.
                if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) {
                    problem = "mesh triangle " + std::to_string(i / 3) +
                              " names a vertex that does not exist";
                    return std::nullopt;
                }
                // Adds the centre before scaling, so it ends up at centre * scale as for the other
                // kinds.
                auto at = [&](int k) {
                    return bt(((*verts)[static_cast<size_t>(k)] + g.center) * scale);
                };
                // The last argument turns off Bullet's search for duplicate vertices, so every
                // triangle stores its own three corners.
                mesh->addTriangle(at(ia), at(ib), at(ic), false);
            }
            // The shape keeps a plain pointer to the triangle data, so `out.mesh` must live as
            // long as the shape. Moving the unique_ptr afterwards doesn't move the data, and the
            // pointer stays valid.
            out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
            out.mesh = std::move(mesh);
            out.offset.setIdentity();  // the centre and scale are in the vertices
            break;
        }
    }
    return out;
}

}  // namespace tr::physics_detail
