#pragma once
// Gamepads (SDL's game controller API) as the game's keys: a pad presses the same keys the
// keyboard and mouse do (docs/how-to-play.md), so the game reads one input whatever plays it.
// The game has no analogue input, so the sticks and triggers become held keys past a dead zone
// (docs/window.md, "Gamepad").

#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tr {
class Input;
}

namespace tr::app {

// One change a pad makes to the game's keys. A tap goes down now and up after the frame, the
// way a wheel notch does.
struct KeyChange {
    std::string key;
    enum Kind { Press, Release, Tap } kind = Press;
    bool operator==(const KeyChange&) const = default;
};

// A stick or trigger past this share of its travel holds its key; it lets go only once back
// under kAxisRelease, so a thumb resting near the edge does not chatter the key.
constexpr float kAxisPress = 0.5f;
constexpr float kAxisRelease = 0.3f;

// The game's key for a pad button; empty for a button the game does not use. The shoulders
// are wheel notches ("WheelUp" the left, "WheelDown" the right) and come as taps.
std::string gamepadButtonKey(Uint8 button);

// Turns pad events into key changes, remembering per pad which keys its sticks, triggers and
// buttons hold. Needs no device: tests hand it events.
class GamepadMapper {
  public:
    // The key changes one event makes; none for events that are not a pad's.
    std::vector<KeyChange> map(const SDL_Event& e);
    // Every key the pad with this instance id holds, to let go when it is unplugged.
    std::vector<KeyChange> releaseAll(SDL_JoystickID pad);

  private:
    struct Pad {
        std::set<std::string> held;
    };
    // Holds or lets go of `key` for an axis side at `share` of its travel (0..1).
    void axisSide(Pad& pad, const std::string& key, float share, std::vector<KeyChange>& out);
    std::map<SDL_JoystickID, Pad> pads_;
};

// The pads plugged in: opens each as it is added (SDL adds the ones already there at start),
// closes it when removed, and feeds what they do into the game's input. Without SDL's game
// controller subsystem (one line says why) it does nothing.
class Gamepads {
  public:
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    // Hands a pad event to `input`; taps are pressed now and added to `taps`, for the front end
    // to release after the frame.
    void feed(const SDL_Event& e, Input& input, std::vector<std::string>& taps);

  private:
    bool on_ = false;
    GamepadMapper mapper_;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace tr::app
