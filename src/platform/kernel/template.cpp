/*
 * Creates a detached root named after the template and lets the fill function, if set, populate
 * it.
 */
#include "platform/kernel/template.h"

#include "platform/kernel/world.h"

namespace tr {

SceneObject* CodeTemplate::build(World& world) const {
    SceneObject* root = world.createDetached(name());
    if (fill_) fill_(*root);
    return root;
}

}  // namespace tr
