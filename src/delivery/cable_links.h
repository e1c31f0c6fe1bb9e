#pragma once
// The link list of a cable run over pulleys: the cable goes from an attachment, over or under
// each pulley in turn (a rolling link, its side given by the orientation flag), to a second
// attachment. Each link is bound to the cable body of the object it runs over, with the
// anchors where the cable leaves and meets it. The rope between two ends (platform Cable) has
// no pulleys; this list is what a cable over pulleys needs on top, and the points it gives are
// what is drawn. No forces act along it: the delivery scenes' cables are scenery.

#include <glm/glm.hpp>

#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr::game {

// A body a cable runs over or is tied to: a pulley's wheel or an attachment's ring.
class CableBody : public Component {};

enum class CableLinkType { Attachment, Rolling };

struct CableLink {
    CableLinkType type = CableLinkType::Rolling;
    Ref<CableBody> body;
    glm::vec3 inAnchor{0, 0, 0};   // where the cable arrives, in the body's local space
    glm::vec3 outAnchor{0, 0, 0};  // where it leaves
    bool orientation = false;      // rolling links: the cable passes over (set) or under
};

class CableLinks : public Component {
  public:
    std::vector<CableLink> links;

    int count(CableLinkType type) const;
    // The cable for drawing, one point a link: the ends at their anchors, the pulleys at their
    // centres; links whose body is gone are skipped.
    std::vector<glm::vec3> points() const;
};

}  // namespace tr::game
