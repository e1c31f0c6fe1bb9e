#pragma once
// Stand-in for the third-person rider package, written from what the game asks of it: the
// rider's health with a change by an amount, an inventory whose items can all be destroyed,
// and the melee weapon's attack on a side (+1 right, -1 left). The game may put a filter in
// front of the attack's side (which hand holds the weapon); the package strikes on what the
// filter returns.

#include <functional>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {

class SceneObject;

class RiderController : public Component {
  public:
    float health = 100;  // hit points; the rider is dead at 0 or below

    // Adds `delta` (negative hurts) to the health.
    void ChangeHealth(float delta) { health += delta; }
    bool dead() const { return health <= 0; }

    // Turns the side the attack is asked for into the side it strikes on; unset strikes on the
    // side asked for.
    std::function<int(int)> meleeSideFilter;
    int lastStrikeSide = 0;  // side of the latest strike; 0 before the first
    int strikes = 0;
    // A melee attack asked for side `side` (+1 right, -1 left).
    void MeleeAttack(int side);
};

// The items the rider carries (objects in the scene).
class RiderInventory : public Component {
  public:
    std::vector<Ref<SceneObject>> items;

    // Destroys every item and empties the list.
    void DestroyAllItems();
};

}  // namespace tr
