/*
 * Filters offscreen indicators by writing the shown flag of each OffscreenTarget on the world's
 * live objects, and keeps a separate list of temporary targets. The filter calls do not touch that
 * list, and adding or removing a temporary target changes no shown flag.
 */
#include "platform/packages/offscreen_indicator.h"

#include <algorithm>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"

namespace tr {

namespace {
template <class F>
void eachTarget(World& world, F&& f) {
    for (SceneObject* o : world.objects())
        if (o && !o->destroyed())
            for (OffscreenTarget* t : o->getComponents<OffscreenTarget>()) f(*t);
}
}  // namespace

// The tag must match exactly, and matching targets are shown even if they were hidden before.
void OffscreenIndicator::ShowOnlyTag(const std::string& tag) {
    eachTarget(world(), [&](OffscreenTarget& t) { t.shown = t.indicatorTag == tag; });
}

void OffscreenIndicator::ShowAll() {
    eachTarget(world(), [](OffscreenTarget& t) { t.shown = true; });
}

// Null is ignored and an object already listed is not added twice, so one RemoveTemporaryTarget
// undoes repeated adds.
void OffscreenIndicator::AddTemporaryTarget(SceneObject* target) {
    if (!target) return;
    if (std::find(temporaryTargets.begin(), temporaryTargets.end(), target) ==
        temporaryTargets.end())
        temporaryTargets.emplace_back(target);
}

// Removes the first match only; an object that is not listed leaves the list unchanged.
void OffscreenIndicator::RemoveTemporaryTarget(SceneObject* target) {
    auto it = std::find(temporaryTargets.begin(), temporaryTargets.end(), target);
    if (it != temporaryTargets.end()) temporaryTargets.erase(it);
}

void registerOffscreenIndicatorTypes(TypeRegistry& reg) {
    reg.type<OffscreenTarget>("OffscreenTarget")
        .base<Component>()
        .field("indicatorTag", &OffscreenTarget::indicatorTag)
        .field("shown", &OffscreenTarget::shown);
    reg.type<OffscreenIndicator>("OffscreenIndicator")
        .base<Component>()
        .field("temporaryTargets", &OffscreenIndicator::temporaryTargets)
        .op("ShowOnlyTag", &OffscreenIndicator::ShowOnlyTag)
        .op("ShowAll", &OffscreenIndicator::ShowAll)
        .op("AddTemporaryTarget", &OffscreenIndicator::AddTemporaryTarget)
        .op("RemoveTemporaryTarget", &OffscreenIndicator::RemoveTemporaryTarget);
}

}  // namespace tr
