#pragma once
// The window's keys, mouse buttons and wheel under the names the game reads (platform/input.h),
// the same names a console script presses, so content sees one key by one name from both.

#include <SDL.h>

#include <string>

namespace tr::app {

// Keys go by where they sit (SDL's scancodes), so W/A/S/D stay under the left hand on every
// keyboard layout. Letters "A".."Z" and digits "0".."9", "Up" "Down" "Left" "Right",
// "LeftShift" "RightShift", "Space", "Tab", "Escape", "Return"; other keys by SDL's own name
// of the key; empty for a key SDL has no name for (it is not fed).
std::string keyName(SDL_Scancode key);

// "MouseLeft", "MouseRight", "MouseMiddle"; empty for other buttons.
std::string mouseButtonName(Uint8 button);

// One notch of the wheel: "WheelUp" (y > 0, away from the player), "WheelDown" (y < 0);
// empty for a sideways scroll. `flipped` is SDL's SDL_MOUSEWHEEL_FLIPPED direction.
std::string wheelName(Sint32 y, bool flipped);

}  // namespace tr::app
