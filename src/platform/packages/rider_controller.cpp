#include "platform/packages/rider_controller.h"

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr {

void RiderController::MeleeAttack(int side) {
    lastStrikeSide = meleeSideFilter ? meleeSideFilter(side) : side;
    ++strikes;
}

void RiderInventory::DestroyAllItems() {
    for (auto& item : items)
        if (SceneObject* o = item.get()) world().destroy(o);
    items.clear();
}

}  // namespace tr
