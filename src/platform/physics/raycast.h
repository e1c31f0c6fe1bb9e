#pragma once
// What a ray cast into the physics world finds.

#include <glm/glm.hpp>

#include <limits>

namespace tr {

class Collider;
class RigidBody;
class SceneObject;

struct RaycastHit {
    Collider* collider = nullptr;    // what was hit
    RigidBody* rigidBody = nullptr;  // its rigid body, null if static
    glm::vec3 point{0, 0, 0};        // world space, metres
    glm::vec3 normal{0, 1, 0};       // surface normal at the point, unit length
    float distance = 0;              // from the ray's origin, metres

    SceneObject& object() const;
};

// Whether ray casts and overlap tests see trigger colliders.
enum class TriggerHits { Ignore, Collide };

inline constexpr float kRayUnlimited = std::numeric_limits<float>::infinity();

}  // namespace tr
