/*
 * Translates SDL's key, button and wheel values into name strings without keeping any state; an
 * empty string means the input has no name.
 */
#include "window/key_names.h"

namespace tr::app {

std::string keyName(SDL_Scancode key) {
    // SDL numbers the letters in one unbroken run, so the distance from A gives the character: C
    // is 2 past A.
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z)
        return std::string(1, static_cast<char>('A' + (key - SDL_SCANCODE_A)));
    // SDL numbers the digit row 1..9 then 0.
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9)
        return std::string(1, static_cast<char>('1' + (key - SDL_SCANCODE_1)));
    switch (key) {
        case SDL_SCANCODE_0:
            return "0";
        case SDL_SCANCODE_UP:
            return "Up";
        case SDL_SCANCODE_DOWN:
            return "Down";
        case SDL_SCANCODE_LEFT:
            return "Left";
        case SDL_SCANCODE_RIGHT:
            return "Right";
        case SDL_SCANCODE_LSHIFT:
            return "LeftShift";
        case SDL_SCANCODE_RSHIFT:
            return "RightShift";
        case SDL_SCANCODE_SPACE:
            return "Space";
        case SDL_SCANCODE_TAB:
            return "Tab";
        case SDL_SCANCODE_ESCAPE:
            return "Escape";
        case SDL_SCANCODE_RETURN:
            return "Return";
        default: {
            std::string name;
            // SDL returns an empty string, not null, for a key without a name, so the loop then
            // ends at once. Spaces are dropped to match the one-word names above: "Left Ctrl"
            // becomes "LeftCtrl".
            for (const char* c = SDL_GetScancodeName(key); *c; ++c)
                if (*c != ' ') name += *c;
            return name;
        }
    }
}

std::string mouseButtonName(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return "MouseLeft";
        case SDL_BUTTON_RIGHT:
            return "MouseRight";
        case SDL_BUTTON_MIDDLE:
            return "MouseMiddle";
        default:
            return {};
    }
}

std::string wheelName(Sint32 y, bool flipped) {
    // A flipped wheel reports the opposite sign, so -1 becomes 1 and reads as "WheelUp". Only the
    // sign counts: 3 gives the same name as 1.
    if (flipped) y = -y;
    if (y > 0) return "WheelUp";
    if (y < 0) return "WheelDown";
    return {};
}

}  // namespace tr::app
