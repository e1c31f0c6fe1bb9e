/*
 * Builds a cable from templates as its object is created. onCreate checks what build relies on,
 * then build makes the start, the pulleys and the end in order and hands the finished list of
 * links to the CableLinks.
 */
#include "delivery/runtime_cable_generator.h"

#include <glm/glm.hpp>

#include "delivery/cable_links.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/world.h"
#include "platform/physics/rigid_body.h"

namespace tr::game {

namespace {

CableBody* bodyOf(SceneObject& made) {
    if (auto* b = made.getComponent<CableBody>()) return b;
    return made.addComponent<CableBody>();
}

}  // namespace

void RuntimeCableGenerator::onCreate() {
    cable = getComponent<CableLinks>();
    if (!pulleyPrefab || !attachmentPrefab) return;
    if (!cable) {
        world().log().errorf("RuntimeCableGenerator on '{}': no CableLinks on the object",
                             object().path());
        return;
    }
    // This also protects the reserve in build: a negative count cast to size_t would ask for a
    // huge list.
    if (numPulleys < 2) {
        world().log().errorf(
            "RuntimeCableGenerator on '{}': a cable needs its two attachments, numPulleys is {}",
            object().path(), numPulleys);
        return;
    }
    build();
}

bool RuntimeCableGenerator::build() {
    World& w = world();
    const glm::quat level(1, 0, 0, 0);
    std::vector<CableLink> links;
    links.reserve(static_cast<size_t>(numPulleys));

    SceneObject* start = w.instantiate(*attachmentPrefab, glm::vec3(0), level);
    if (!start) return false;
    if (auto* rb = start->getComponent<RigidBody>()) rb->mass = 2;
    CableLink first;
    first.type = CableLinkType::Attachment;
    first.body = bodyOf(*start);
    first.outAnchor = {0, 0.5f, 0};
    links.push_back(first);

    glm::vec3 at(0.5f, 3, 0);
    // Two of numPulleys are the attachments, so 4 gives pulleys at (0.5, 3, 0) and (1.5, 0, 0),
    // with `at` left on (2.5, 3, 0) and the end placed at (2.5, -7, 0).
    for (int n = 1; n < numPulleys - 1; ++n) {
        SceneObject* pulley = w.instantiate(*pulleyPrefab, at, level);
        if (!pulley) return false;
        CableLink link;
        link.type = CableLinkType::Rolling;
        link.body = bodyOf(*pulley);
        link.orientation = n % 2 == 0;
        links.push_back(link);
        // Down to the ground and back up: the cable zigzags over and under.
        at.x += 1;
        at.y += n % 2 == 1 ? -3.0f : 3.0f;
    }

    SceneObject* end = w.instantiate(*attachmentPrefab, {at.x, at.y - 10, 0}, level);
    if (!end) return false;
    CableLink last;
    last.type = CableLinkType::Attachment;
    last.body = bodyOf(*end);
    last.inAnchor = {0, 0.5f, 0};
    links.push_back(last);

    // The list is handed over only when complete, so an instantiate that fails above leaves the
    // cable's old links as they were.
    cable->links = std::move(links);
    return true;
}

}  // namespace tr::game
