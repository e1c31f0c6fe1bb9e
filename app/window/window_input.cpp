/*
 * Translates SDL events into named presses, releases and touches on the game's Input. feedEvent
 * picks the event type, asks one of the name functions what the key, button or notch is called,
 * and feeds nothing when the name comes back empty. Quitting and the spot of a left click go back
 * to the caller in FedEvent. No state is kept here between events: whether a button is down is
 * asked of Input.
 */
#include "window/window_input.h"

#include "platform/input.h"

namespace tr::app {

std::string keyName(SDL_Scancode key) {
    // SDL's letter scancodes are consecutive: D lies three past A, so 'A' + 3 gives "D".
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z)
        return std::string(1, static_cast<char>('A' + (key - SDL_SCANCODE_A)));
    // SDL numbers the digit row 1..9 then 0.
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9)
        return std::string(1, static_cast<char>('1' + (key - SDL_SCANCODE_1)));
    switch (key) {
        // 0 follows 9 in SDL's numbering, where the sum above would give ':' instead of a digit.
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
            // Names are fed without spaces, so SDL's "Left Ctrl" becomes "LeftCtrl". For an
            // unnamed key SDL returns an empty string, not null, so the loop ends at once.
            std::string name;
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
    // Only the sign counts after this: a flipped y of -3 becomes 3 and gives a single "WheelUp".
    if (flipped) y = -y;
    if (y > 0) return "WheelUp";
    if (y < 0) return "WheelDown";
    return {};
}

FedEvent feedEvent(const SDL_Event& e, Input& input, std::vector<std::string>& taps,
                   const std::function<bool(glm::vec2)>& clickUi) {
    FedEvent fed;
    switch (e.type) {
        case SDL_QUIT:
            fed.quit = true;
            break;
        case SDL_KEYDOWN:
            if (const std::string k = keyName(e.key.keysym.scancode); !e.key.repeat && !k.empty())
                input.press(k);
            break;
        case SDL_KEYUP:
            if (const std::string k = keyName(e.key.keysym.scancode); !k.empty()) input.release(k);
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // The left button (and a finger, which SDL turns into it) touches and clicks the
            // menus; what no button takes is the rider's, as the other buttons always are.
            bool taken = false;
            if (e.button.button == SDL_BUTTON_LEFT) {
                const glm::vec2 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                input.touch(at);
                fed.click = at;
                // An empty clickUi takes nothing. The touch above has begun either way, so a click
                // on a menu button still touches the screen.
                taken = clickUi && clickUi(at);
            }
            if (const std::string k = mouseButtonName(e.button.button); !k.empty() && !taken)
                input.press(k);
            break;
        }
        case SDL_MOUSEBUTTONUP:
            // A left click taken by clickUi never pressed MouseLeft, so there may be nothing to
            // release here. The touch is ended regardless, since the left button's press began one
            // regardless.
            if (const std::string k = mouseButtonName(e.button.button); !k.empty() && input.key(k))
                input.release(k);
            if (e.button.button == SDL_BUTTON_LEFT) input.endTouch();
            break;
        case SDL_MOUSEWHEEL:
            if (const std::string k =
                    wheelName(e.wheel.y, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
                !k.empty()) {
                // SDL sends no release for a wheel notch; without the entry in `taps` the caller
                // would not know to let it go.
                input.press(k);
                taps.push_back(k);
            }
            break;
        default:
            break;
    }
    return fed;
}

}  // namespace tr::app
