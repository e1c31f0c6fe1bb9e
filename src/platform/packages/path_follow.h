#pragma once
// Path following: moves its object along a path of points (world space) at a speed, closed
// (the last point joins the first, the position wraps) or open (the object stops at either
// end). The position along the path is `distance`, metres from the first point; the speed
// actually run this frame is `currentSpeed`, which eases towards `speed` at `acceleration`
// (0 reaches it at once). Trains read `currentSpeed` to turn their wheels. docs/ai-movers.md.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "platform/kernel/component.h"

namespace tr {

class PathFollow : public Component {
  public:
    std::vector<glm::vec3> points;  // the path's corners, world space, in order
    bool closed = true;             // the last point runs back to the first
    float speed = 10;               // m/s wanted; negative runs the path backwards
    float acceleration = 0;         // m/s² towards `speed`; 0 takes it at once
    bool faceForward = true;        // turn the object to face along the path
    float distance = 0;             // metres along the path from the first point

    // Readings.
    float currentSpeed = 0;  // m/s run in the latest frame (signed)
    int laps = 0;            // whole rounds of a closed path (backwards ones count down)

    void SetSpeed(float s) { speed = s; }
    void Stop() {
        speed = 0;
        currentSpeed = 0;
    }

    // Length of the path in metres (the closing leg included on a closed path); 0 with fewer
    // than two points.
    float length() const;
    // The point `d` metres along the path: wrapped on a closed path, clamped on an open one.
    glm::vec3 pointAt(float d) const;
    // Unit direction of travel (forwards) at `d`; +z on a path with no length.
    glm::vec3 directionAt(float d) const;
    // Moves the object along by `dt` seconds at the current speed (what each frame does).
    void advance(float dt);

    void onStart() override;
    void onUpdate() override;

  private:
    void rebuild() const;
    void place();  // the object at `distance`, facing along the path
    // Index of the leg holding `d` (already wrapped or clamped).
    size_t legAt(float d) const;
    float wrap(float d) const;

    mutable std::vector<float> cumulative_;  // metres to the start of each leg, then the end
    mutable std::vector<glm::vec3> built_;   // the points the table was made from
    mutable bool builtClosed_ = true;
    bool warned_ = false;  // logged a path too short to follow
};

class TypeRegistry;
// Registers path following: trains and anything else that runs a fixed line with the names content
// uses; safe to call again.
void registerPathFollowTypes(TypeRegistry& reg);

}  // namespace tr
