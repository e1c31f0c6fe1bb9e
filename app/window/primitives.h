#pragma once
// The unit shapes of the 3D view as triangle lists with normals, built once at start. Each is
// one metre across, centred on the origin (see UnitShape); parts place them by matrix.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "window/scene_view.h"

namespace tr::app {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three a triangle
};

// Low-poly: spheres and cylinders have 24 sides, which reads as round at the sizes drawn.
MeshData unitShape(UnitShape shape);

}  // namespace tr::app
