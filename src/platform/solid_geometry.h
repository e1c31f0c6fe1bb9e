#pragma once
// Something solid on an object, seen as its surface in world space: what the navigation mesh
// is built from. Colliders are solid geometry; navigation reads them through this alone, so
// it needs nothing of the physics.

#include <glm/glm.hpp>

#include <vector>

namespace tr {

class SolidGeometry {
  public:
    // The surface as triangles (three corners each, outward facing), world space, metres.
    virtual std::vector<glm::vec3> worldTriangles() const = 0;

  protected:
    ~SolidGeometry() = default;
};

}  // namespace tr
