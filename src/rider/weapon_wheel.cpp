/*
 * Turns wheel input into a tap on the nearest button, in the wheel's direction, that accepts it.
 */
#include "rider/weapon_wheel.h"

#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/touch_button.h"

namespace tr::game {

void WeaponWheel::onUpdate() {
    const Input& in = world().input();
    if (in.keyDown("WheelDown")) Next();
    if (in.keyDown("WheelUp")) Previous();
}

void WeaponWheel::step(int direction) {
    const int n = static_cast<int>(buttons.size());
    for (int tried = 1; tried <= n; ++tried) {
        // Adding `n` keeps the index from going negative: with 4 buttons, stepping back from 0
        // gives -1, then 3. The last try is the current button itself.
        const int i = ((current + direction * tried) % n + n) % n;
        SceneObject* o = buttons[static_cast<size_t>(i)].get();
        auto* button = o ? o->getComponent<TouchButton>() : nullptr;
        if (button && button->Tap()) {
            current = i;
            return;
        }
    }
}

}  // namespace tr::game
