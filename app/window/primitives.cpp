/*
 * Builds the unit meshes as indexed triangles: unitShape picks one builder and returns its fresh
 * mesh by value, with no state kept between calls. Cube and square append flat faces through quad;
 * sphere and cylinder lay out their own vertices. Vertices are shared only where position and
 * normal both agree, so cube edges and cap rims stay sharp while round sides shade smoothly.
 */
#include "window/primitives.h"

#include <glm/gtc/constants.hpp>

namespace tr::app {

namespace {

constexpr int kSides = 24, kRings = 12;

// Corners must go round the outline in order, as the face is split along a-c. With 4 vertices
// already in the mesh, base is 4 and the new indices are 4, 5, 6, 4, 6, 7.
void quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (const glm::vec3& p : {a, b, c, d}) m.vertices.push_back({p, n});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData cube() {
    MeshData m;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0), u(0), v(0);
            n[axis] = sign;
            // The face spans the two other axes: for axis 2, u runs along x and v along y.
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            const glm::vec3 c = n * 0.5f;
            quad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return m;
}

MeshData sphere() {
    MeshData m;
    for (int r = 0; r <= kRings; ++r) {
        const float lat = glm::pi<float>() * (static_cast<float>(r) / kRings - 0.5f);
        for (int s = 0; s <= kSides; ++s) {
            const float lon = glm::two_pi<float>() * static_cast<float>(s) / kSides;
            const glm::vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat),
                              std::cos(lat) * std::sin(lon)};
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSides; ++s) {
            // A row holds kSides + 1 vertices, its last repeating the first one's place: r = 1, s
            // = 2 gives a = 27 and b = 52. At each pole one of the two triangles shrinks to
            // nothing.
            const auto a = static_cast<uint32_t>(r * (kSides + 1) + s), b = a + kSides + 1;
            for (uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(i);
        }
    return m;
}

MeshData cylinder() {
    MeshData m;
    for (int s = 0; s < kSides; ++s) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(s) / kSides;
        const float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / kSides;
        const glm::vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        const glm::vec3 up{0, 0.5f, 0};
        // The side, smooth: each corner keeps its own outward normal.
        const auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({d0 * 0.5f - up, d0});
        m.vertices.push_back({d1 * 0.5f - up, d1});
        m.vertices.push_back({d1 * 0.5f + up, d1});
        m.vertices.push_back({d0 * 0.5f + up, d0});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
        // The two caps, as fans around their centres.
        for (float sign : {-1.0f, 1.0f}) {
            // The caps need vertices of their own, since their normals point along y, not outward.
            const auto c = static_cast<uint32_t>(m.vertices.size());
            const glm::vec3 n{0, sign, 0};
            m.vertices.push_back({up * sign, n});
            m.vertices.push_back({d0 * 0.5f + up * sign, n});
            m.vertices.push_back({d1 * 0.5f + up * sign, n});
            for (uint32_t i : {0u, 1u, 2u}) m.indices.push_back(c + i);
        }
    }
    return m;
}

MeshData square() {
    MeshData m;
    quad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
    return m;
}

}  // namespace

MeshData unitShape(UnitShape shape) {
    switch (shape) {
        case UnitShape::Cube:
            return cube();
        case UnitShape::Sphere:
            return sphere();
        case UnitShape::Cylinder:
            return cylinder();
        case UnitShape::Square:
            return square();
    }
    return {};
}

}  // namespace tr::app
