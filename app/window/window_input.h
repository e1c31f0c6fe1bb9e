#pragma once
// The window's keys, mouse buttons and wheel under the names the game reads (platform/input.h),
// the same names a console script presses, so content sees one key by one name from both.

#include <SDL.h>

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tr {
class Input;
}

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

// What one window event asks of the front end besides the game's input.
struct FedEvent {
    bool quit = false;               // the window is being closed
    std::optional<glm::vec2> click;  // the left button went down there: press the button under it
};

// Hands one SDL event to the game's input: keys (a held key's repeats left out), mouse buttons
// (the left one also touches the screen), wheel notches. A notch is pressed now and added to
// `taps`, to be released after the frame, the way the console's `press` taps a key.
// `clickUi`, when given, is offered each left click first: when it takes the click (an
// on-screen button was under it) the left button is not also the rider's MouseLeft, so a tap
// on a HUD button does not fire the gun.
FedEvent feedEvent(const SDL_Event& e, Input& input, std::vector<std::string>& taps,
                   const std::function<bool(glm::vec2)>& clickUi = {});

}  // namespace tr::app
