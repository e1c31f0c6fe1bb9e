/*
 * Dresses the ridden horse in the coat held by the static chosen, which outlives any one scene.
 * apply looks the name up twice, once for the colour and once for the material set, and changes
 * nothing until its checks have passed.
 */
#include "delivery/ridden_coat.h"

#include <algorithm>

#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/render_hint.h"

namespace tr::game {

bool RiddenCoat::apply() {
    if (chosen.empty()) return true;
    if (colors.size() != coats.size()) {
        world().log().errorf(
            "RiddenCoat on '{}': {} coats but {} colours; the horse keeps its look",
            object().path(), coats.size(), colors.size());
        return false;
    }
    const auto it = std::find(coats.begin(), coats.end(), chosen);
    if (it == coats.end()) {
        world().log().errorf("RiddenCoat on '{}': no coat \"{}\"; the horse keeps its look",
                             object().path(), chosen);
        return false;
    }
    const auto index = static_cast<size_t>(it - coats.begin());
    if (auto* hint = getComponent<RenderHint>()) hint->color = colors[index];
    // The set is looked up by name again because materialSets need not be in the order of coats; a
    // coat without a set there still gets its colour.
    if (auto* material = getComponent<MaterialChanger>()) {
        const auto& sets = material->materialSets;
        if (const auto set = std::find(sets.begin(), sets.end(), chosen); set != sets.end())
            material->SetMaterialSet(static_cast<int>(set - sets.begin()));
    }
    return true;
}

}  // namespace tr::game
