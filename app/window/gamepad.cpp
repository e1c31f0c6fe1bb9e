/*
 * Turns SDL game controller events into presses and releases of the game's named keys.
 * `Gamepads::feed` opens a pad when it is added, passes other events through `GamepadMapper::map`,
 * and applies the resulting changes to `Input`. The mapper keeps a set of held keys for each pad's
 * instance id, so a repeated event for a key already in that state produces nothing. On removal
 * the held keys are released first and the device is closed after.
 */
#include "window/gamepad.h"

#include <algorithm>
#include <iostream>

#include "platform/input.h"

namespace tr::app {

// Within one pad each key has a single source: the d-pad gives the arrow names while the left
// stick gives W, A, S and D. The held set has no counts, so if two controls shared a key, letting
// go of one would release it for both.
std::string gamepadButtonKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "Space";
        case SDL_CONTROLLER_BUTTON_B:
            return "E";
        case SDL_CONTROLLER_BUTTON_X:
            return "R";
        case SDL_CONTROLLER_BUTTON_Y:
            return "F";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "WheelUp";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "WheelDown";
        case SDL_CONTROLLER_BUTTON_START:
            return "Escape";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "C";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return "LeftShift";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return "Tab";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "Up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "Down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "Left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "Right";
        default:
            return {};
    }
}

namespace {

// These keys never enter the held set, so a pad's removal has nothing to release for them.
bool isTap(const std::string& key) {
    return key == "WheelUp" || key == "WheelDown";
}

// The share of an axis's travel to one side: `sign` +1 for positive values, -1 for negative.
float share(Sint16 value, int sign) {
    // A raw value of -16384 gives about 0.5 for sign -1 and 0 for sign +1, so at most one side is
    // above zero. The clamp also catches -32768, which would otherwise come out slightly over 1.
    const float v = static_cast<float>(value) * static_cast<float>(sign) / 32767.f;
    return std::clamp(v, 0.f, 1.f);
}

}  // namespace

// Between the two thresholds the key keeps its state. Shares of 0.45, 0.6, 0.4 and 0.2 in turn
// give nothing, a press, nothing and a release; exactly 0.3 still holds.
void GamepadMapper::axisSide(Pad& pad, const std::string& key, float s,
                             std::vector<KeyChange>& out) {
    const bool held = pad.held.count(key) > 0;
    if (!held && s >= kAxisPress) {
        pad.held.insert(key);
        out.push_back({key, KeyChange::Press});
    } else if (held && s < kAxisRelease) {
        pad.held.erase(key);
        out.push_back({key, KeyChange::Release});
    }
}

std::vector<KeyChange> GamepadMapper::map(const SDL_Event& e) {
    std::vector<KeyChange> out;
    switch (e.type) {
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const std::string key = gamepadButtonKey(e.cbutton.button);
            if (key.empty()) break;
            // The entry is created on a pad's first mapped event, so a pad needs no registration
            // before its events arrive.
            Pad& pad = pads_[e.cbutton.which];
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (isTap(key)) {
                // A tap is complete on the way down, so the button's release is dropped.
                if (down) out.push_back({key, KeyChange::Tap});
            } else if (down && pad.held.insert(key).second) {
                // The set's insert and erase results filter out repeats: a second down without an
                // up, or an up with no recorded down, adds no change.
                out.push_back({key, KeyChange::Press});
            } else if (!down && pad.held.erase(key) > 0) {
                out.push_back({key, KeyChange::Release});
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad& pad = pads_[e.caxis.which];
            const Sint16 v = e.caxis.value;
            switch (e.caxis.axis) {
                // The left stick steers with A/D and rides on or back with W/S; SDL's y grows
                // towards the player, so pushing the stick away is W.
                case SDL_CONTROLLER_AXIS_LEFTX:
                    // Both sides are checked on each motion because one event can jump across the
                    // middle. Going from full right to full left adds A's press before D's
                    // release, an order the partition below reverses.
                    axisSide(pad, "A", share(v, -1), out);
                    axisSide(pad, "D", share(v, +1), out);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    axisSide(pad, "W", share(v, -1), out);
                    axisSide(pad, "S", share(v, +1), out);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // Triggers travel only from zero upwards in SDL, so there is no negative side
                    // to check.
                    axisSide(pad, "K", share(v, +1), out);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    axisSide(pad, "J", share(v, +1), out);
                    break;
                default:  // the right stick: the game's cameras take no look input
                    break;
            }
            // A stick flicked across the middle lets go of one side before it holds the other.
            std::stable_partition(out.begin(), out.end(),
                                  [](const KeyChange& c) { return c.kind == KeyChange::Release; });
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            return releaseAll(e.cdevice.which);
        default:
            break;
    }
    return out;
}

// Erasing the pad's entry means a second call for the same id returns nothing, as does an id that
// never held a key.
std::vector<KeyChange> GamepadMapper::releaseAll(SDL_JoystickID id) {
    std::vector<KeyChange> out;
    auto it = pads_.find(id);
    if (it == pads_.end()) return out;
    for (const auto& key : it->second.held) out.push_back({key, KeyChange::Release});
    pads_.erase(it);
    return out;
}

Gamepads::Gamepads() {
    // `on_` also decides whether the destructor quits the subsystem, because SDL counts inits and
    // each quit must match one that succeeded.
    on_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!on_) std::cerr << "tallowreach: gamepads cannot be used: " << SDL_GetError() << "\n";
}

// The pads must be closed while the subsystem is still running, so quitting comes last.
Gamepads::~Gamepads() {
    for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
    if (on_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::feed(const SDL_Event& e, Input& input, std::vector<std::string>& taps) {
    if (!on_) return;
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        // `which` is the device index here; the pad's events then carry its instance id.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (open_.count(id)) {
                SDL_GameControllerClose(pad);  // already open: SDL counts the second open
            } else {
                open_[id] = pad;
                const char* name = SDL_GameControllerName(pad);
                std::cout << "tallowreach: gamepad connected: " << (name ? name : "unnamed")
                          << "\n";
            }
        } else {
            std::cerr << "tallowreach: a gamepad could not be opened: " << SDL_GetError() << "\n";
        }
        return;
    }
    // A removal event passes through here too, so the keys the pad held are released in `input`
    // before its handle is closed below.
    for (const KeyChange& c : mapper_.map(e)) {
        switch (c.kind) {
            case KeyChange::Press:
                input.press(c.key);
                break;
            case KeyChange::Release:
                // The keyboard presses the same keys, so this one may already be up in `input`
                // although the mapper still counted it as held.
                if (input.key(c.key)) input.release(c.key);
                break;
            case KeyChange::Tap:
                input.press(c.key);
                // The caller has to release what is added here after the frame, since the mapper
                // sends no release for a tap.
                taps.push_back(c.key);
                break;
        }
    }
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        // For a removal `which` is the instance id, the key `open_` uses; a pad that was never
        // opened is not found and nothing is closed.
        if (auto it = open_.find(e.cdevice.which); it != open_.end()) {
            SDL_GameControllerClose(it->second);
            open_.erase(it);
            std::cout << "tallowreach: gamepad disconnected\n";
        }
    }
}

}  // namespace tr::app
