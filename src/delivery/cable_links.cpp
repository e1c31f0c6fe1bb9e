/*
 * Counts the links of one type and turns the list into the points a cable is drawn through.
 */
#include "delivery/cable_links.h"

#include <algorithm>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/transform.h"

namespace tr::game {

int CableLinks::count(CableLinkType type) const {
    return static_cast<int>(std::count_if(links.begin(), links.end(),
                                          [type](const CableLink& l) { return l.type == type; }));
}

std::vector<glm::vec3> CableLinks::points() const {
    std::vector<glm::vec3> out;
    for (size_t n = 0; n < links.size(); ++n) {
        const CableLink& l = links[n];
        const CableBody* body = l.body.get();
        if (!body) continue;
        const Transform& t = body->object().transform();
        // n counts links, not points, so a skipped first link does not turn the second into the
        // start. Attachment, pulley, attachment give outAnchor, the pulley's centre, inAnchor.
        if (l.type == CableLinkType::Rolling)
            out.push_back(t.position());
        else  // an end: the cable leaves the first and meets the last at its anchor
            out.push_back(t.transformPoint(n == 0 ? l.outAnchor : l.inAnchor));
    }
    return out;
}

}  // namespace tr::game
