/*
 * Tells whether the level is being ridden and pauses it through its own button, both treating a
 * near-zero time scale as already paused.
 */
#include "window/play_state.h"

#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/touch_button.h"

namespace tr::app {

namespace {

constexpr float kPausedScale = 0.001f;

}  // namespace

bool playerRiding(World& world) {
    if (world.time().timeScale <= kPausedScale) return false;
    for (auto* h : world.findObjectsOfType<HorseController>())
        if (h->playerInput && h->isActiveAndEnabled()) return true;
    return false;
}

bool pauseRunningLevel(World& world) {
    if (world.time().timeScale <= kPausedScale) return false;
    // The button is known by the call it makes, and the first active match decides the result
    // through its Tap.
    for (auto* b : world.findObjectsOfType<TouchButton>()) {
        if (!b->isActiveAndEnabled()) continue;
        for (const auto& c : b->onPress.calls)
            if (c.call == "GameController.PauseGame") return b->Tap();
    }
    return false;
}

}  // namespace tr::app
