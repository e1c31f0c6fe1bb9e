#include "platform/navigation/nav_mesh_surface.h"

#include "platform/kernel/scene_object.h"
#include "platform/navigation/navigation.h"
#include "platform/solid_geometry.h"

namespace tr {

std::vector<glm::vec3> NavMeshSurface::worldTriangles() const {
    std::vector<glm::vec3> out;
    // The object's colliders (or whatever else solid it carries), else its own box.
    auto solids = object().getComponents<SolidGeometry>();
    if (!solids.empty()) {
        for (SolidGeometry* c : solids) {
            auto tris = c->worldTriangles();
            out.insert(out.end(), tris.begin(), tris.end());
        }
        return out;
    }
    // Its own box, or a rectangle when flat.
    const Transform& t = transform();
    const glm::vec3 h = glm::abs(size) * 0.5f;
    auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward) {
        a = t.transformPoint(center + a);
        b = t.transformPoint(center + b);
        c = t.transformPoint(center + c);
        d = t.transformPoint(center + d);
        glm::vec3 n = glm::cross(b - a, c - a);
        glm::vec3 o = t.transformDirection(outward);
        if (glm::dot(n, o) >= 0)
            out.insert(out.end(), {a, b, c, a, c, d});
        else
            out.insert(out.end(), {a, c, b, a, d, c});
    };
    // Top face (or the whole of a flat surface).
    quad({-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 1, 0});
    if (h.y > 0) {
        quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
             {0, -1, 0});
        quad({-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z},
             {-1, 0, 0});
        quad({h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});
        quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
             {0, 0, -1});
        quad({-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
    }
    return out;
}

void NavMeshSurface::buildNavMesh() {
    world().getOrAddSystem<Navigation>().build();
}

void NavMeshSurface::onEnable() {
    // The navigation system must exist to build the mesh when the scene has loaded.
    world().getOrAddSystem<Navigation>();
}

void NavMeshObstacle::onEnable() {
    world().getOrAddSystem<Navigation>();
}

}  // namespace tr
