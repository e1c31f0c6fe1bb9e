#pragma once
// A rope between two objects: a distance constraint with slack. While the ends are closer
// than `length` the rope hangs slack and does nothing; beyond it the rope is taut and holds
// them at `length`, pulling the ends that move with a dynamic rigid body towards each other
// (each in proportion to its inverse mass; a kinematic body, or an object with no body, is
// an anchor that is not moved). With `pullEndA` off, end A tows without being held back.
//
// The constraint is our own, applied before each physics step: the outward part of the ends'
// relative velocity is taken away and the overshoot moved back, along the rope. It acts at the
// bodies' centres (no twist), which is what a lead rope on a horse and a man needs.
//
// For drawing, the rope gives its two ends and a row of points from A to B, hanging in a
// parabola as deep as its slack allows. docs/ai-criminals.md, "The rope".

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {

class RigidBody;
class SceneObject;

class Cable : public Component {
  public:
    Ref<SceneObject> endA;
    Ref<SceneObject> endB;
    // When endA is empty: the first active object tagged so (a level template cannot name the
    // scene's horse), or its descendant named `endAChild` when that is given.
    std::string endATag;
    std::string endAChild;
    float length = 10;     // metres, the rope's length
    bool pullEndA = true;  // end A is held back by the rope too
    // End B is towed even when nothing physical moves it (an animal walked by its controller
    // with no rigid body, or a kinematic one): its object is put back within `length`.
    bool towEndB = false;
    int segments = 12;  // pieces of the drawn rope (points() gives segments + 1)

    // Readings, as of the last physics step.
    float distance = 0;  // metres between the ends
    bool taut = false;

    // The ends (end A found by tag if need be); null when missing.
    SceneObject* startObject() const;
    SceneObject* endObject() const;
    // World positions of the ends; the rope's own position for a missing end.
    glm::vec3 startPoint() const;
    glm::vec3 endPoint() const;
    // The rope for drawing: from startPoint() to endPoint(), segments + 1 points, sagging by
    // its slack.
    std::vector<glm::vec3> points() const;
    // How far the middle hangs below the straight line, metres.
    float sagDepth() const;

    void onFixedUpdate() override;

    // Ties end A to `to` (the rope's link 1 goes onto the other party) and switches the rope
    // on. With `animal` given and no end B yet, end B becomes it.
    void fasten(SceneObject* to, SceneObject* animal = nullptr);

  private:
    mutable Ref<SceneObject> found_;  // end A found by tag
};

class TypeRegistry;
// Registers the rope between two bodies with the names content uses; safe to call again.
void registerCableTypes(TypeRegistry& reg);

}  // namespace tr
