#pragma once
// What the window's 3D view shows of the scene, worked out without any drawing library: the
// camera to look through and a list of lit parts (unit shapes placed by a matrix, each in one
// colour). Every active object with an enabled collider gives parts of its collider's shape and
// size at its world pose; horses and riders are drawn as small figures fitted into their
// colliders. docs/window.md holds the rules.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <vector>

namespace tr {
class World;
class SceneObject;
}  // namespace tr

namespace tr::app {

// The unit shapes the parts are built from, each one metre across and centred on the origin:
// a cube, a sphere (diameter 1), a cylinder along y (diameter 1, height 1) and a square in the
// xz plane facing +y.
enum class UnitShape { Cube, Sphere, Cylinder, Square };

struct DrawPart {
    UnitShape shape = UnitShape::Cube;
    glm::mat4 model{1};   // unit shape to world
    glm::vec4 color{1};   // linear RGBA; alpha below 1 is drawn see-through
    bool ground = false;  // drawn with the ground's 10 m checker
};

// Triangles of mesh colliders in world space, three corners each, in one colour.
struct DrawTriangles {
    std::vector<glm::vec3> corners;
    glm::vec4 color{1};
};

struct SceneDraw {
    std::vector<DrawPart> parts;
    std::vector<DrawTriangles> meshes;
    bool hasGround = false;  // a plane collider is among the parts
    bool empty() const { return parts.empty() && meshes.empty(); }
};

constexpr float kFieldOfViewDegrees = 60, kNearPlane = 0.1f, kFarPlane = 1000;

struct CameraView {
    const SceneObject* object = nullptr;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    // Nothing further away is drawn: the game's camera settings (a small device's camera sees
    // less far).
    float farClip = kFarPlane;
};

// The object the view is seen from, first of: an active object with an enabled follow camera
// (CameraScript: content switches it on to look through it), the first active object tagged
// "MainCamera", the first active object with an enabled AudioListener. None: no 3D view.
std::optional<CameraView> findCamera(World& world);

// The parts of every active object with an enabled collider, and the ropes that are on.
SceneDraw collectScene(World& world);

// World to view (the game's axes: +x right, +y up, +z forward) and view to clip space.
glm::mat4 viewMatrix(const CameraView& camera);
glm::mat4 projectionMatrix(float aspect, float farClip = kFarPlane);

}  // namespace tr::app
