/*
 * Narrows or restores the map by rewriting the shown flag of the markers on all objects that still
 * exist.
 */
#include "platform/packages/minimap.h"

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr {

namespace {
template <class F>
void eachItem(World& world, F&& f) {
    for (SceneObject* o : world.objects())
        if (o && !o->destroyed())
            for (MinimapItem* item : o->getComponents<MinimapItem>()) f(*item);
}
}  // namespace

void Minimap::ShowOnlyPlayerHorse() {
    // Assigns both ways, so a hidden horse marker comes back.
    eachItem(world(), [](MinimapItem& item) { item.shown = item.playerHorse; });
}

void Minimap::ShowAll() {
    eachItem(world(), [](MinimapItem& item) { item.shown = true; });
}

}  // namespace tr
