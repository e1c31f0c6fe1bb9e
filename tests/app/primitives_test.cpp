// The unit shapes the 3D view places by matrix: each one metre across around the origin, as
// the parts' matrices assume, with unit normals pointing out of the shape.

#include "window/primitives.h"

#include <gtest/gtest.h>

namespace tr::app {
namespace {

TEST(UnitShapes, AreOneMetreAcrossWithOutwardNormals) {
    struct Case {
        UnitShape shape;
        const char* name;
        glm::vec3 extent;  // half the size along each axis
    };
    const Case cases[] = {
        {UnitShape::Cube, "cube", {0.5f, 0.5f, 0.5f}},
        {UnitShape::Sphere, "sphere", {0.5f, 0.5f, 0.5f}},
        {UnitShape::Cylinder, "cylinder", {0.5f, 0.5f, 0.5f}},
        {UnitShape::Square, "square", {0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        const MeshData m = unitShape(c.shape);
        ASSERT_FALSE(m.indices.empty()) << c.name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << c.name;
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const Vertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-5) << c.name;
            // Out of the shape: never against the way from the centre to the surface.
            EXPECT_GE(glm::dot(v.normal, v.position), -1e-5) << c.name;
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(hi[a], c.extent[a], 1e-5) << c.name << " axis " << a;
            EXPECT_NEAR(lo[a], -c.extent[a], 1e-5) << c.name << " axis " << a;
        }
    }
}

}  // namespace
}  // namespace tr::app
