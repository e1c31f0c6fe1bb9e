#pragma once
// What content marks for the navigation mesh: walkable geometry and obstacles. Both are read
// when the mesh is built (see Navigation); moving them later changes nothing until the next
// build.

#include <glm/glm.hpp>

#include <vector>

#include "platform/kernel/component.h"
#include "platform/navigation/navigation.h"

namespace tr {

// Marks its object's geometry walkable: the shapes of the object's colliders when it has any
// (a box's top, a plane, a mesh's upward faces), else a box of `size` around `center` (a
// `size.y` of 0 makes a flat rectangle). Faces steeper than the agent slope are not walked on
// but still block.
class NavMeshSurface : public Component {
  public:
    glm::vec3 center{0, 0, 0};  // metres, local
    glm::vec3 size{10, 0, 10};  // metres, local; used when the object has no collider

    // The walkable triangles in world space (three corners each).
    std::vector<glm::vec3> worldTriangles() const;

    // Rebuilds the world's navigation mesh.
    void buildNavMesh();

    void onEnable() override;
};

// How a scene wants its navigation mesh built: the agent's size and the grid the ground is
// sampled on. A large open world takes a coarser grid than a yard (a metre rather than a
// quarter builds sixteen times fewer cells). The first enabled one in the scene sets the
// world's settings at each build; without one the world keeps its own.
class NavMeshBuildConfig : public Component {
  public:
    // As NavMeshBuildSettings (navigation.h), field by field for content.
    float agentRadius = NavMeshBuildSettings{}.agentRadius;
    float agentHeight = NavMeshBuildSettings{}.agentHeight;
    float agentClimb = NavMeshBuildSettings{}.agentClimb;
    float agentSlope = NavMeshBuildSettings{}.agentSlope;
    float cellSize = NavMeshBuildSettings{}.cellSize;
    float cellHeight = NavMeshBuildSettings{}.cellHeight;
    int tileSize = NavMeshBuildSettings{}.tileSize;
    float minRegionArea = NavMeshBuildSettings{}.minRegionArea;

    NavMeshBuildSettings settings() const {
        return {agentRadius, agentHeight, agentClimb, agentSlope,
                cellSize,    cellHeight,  tileSize,   minRegionArea};
    }
};

// Cuts a volume out of the navigation mesh, kept the agent radius clear: a box of `size`
// around `center` (turned with its object), or an upright cylinder of `radius` and `height`.
class NavMeshObstacle : public Component {
  public:
    enum class Shape { Box = 0, Cylinder = 1 };
    Shape shape = Shape::Box;
    glm::vec3 center{0, 0, 0};  // metres, local
    glm::vec3 size{1, 1, 1};    // box, metres, local
    float radius = 0.5f;        // cylinder, metres (scaled by the object's largest x/z scale)
    float height = 2.0f;        // cylinder, metres (scaled by the object's y scale)

    void onEnable() override;
};

}  // namespace tr
