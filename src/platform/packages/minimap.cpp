/*
 * Switches minimap markers on and off by visiting the MinimapItem components of the world's live
 * objects and writing their shown flags. Nothing is remembered between calls, so a marker added
 * later keeps its own flag until the next call.
 */
#include "platform/packages/minimap.h"

#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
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

// Overwrites both ways: a player-horse marker that was hidden becomes shown.
void Minimap::ShowOnlyPlayerHorse() {
    eachItem(world(), [](MinimapItem& item) { item.shown = item.playerHorse; });
}

void Minimap::ShowAll() {
    eachItem(world(), [](MinimapItem& item) { item.shown = true; });
}

void registerMinimapTypes(TypeRegistry& reg) {
    reg.type<MinimapItem>("MinimapItem")
        .base<Component>()
        .field("playerHorse", &MinimapItem::playerHorse)
        .field("shown", &MinimapItem::shown)
        .field("post", &MinimapItem::post);
    reg.type<Minimap>("Minimap")
        .base<Component>()
        .op("ShowOnlyPlayerHorse", &Minimap::ShowOnlyPlayerHorse)
        .op("ShowAll", &Minimap::ShowAll);
}

}  // namespace tr
