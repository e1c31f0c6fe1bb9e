#pragma once
// The window's habits around the game: resizable, F11 for fullscreen, the size and place kept
// for the next run, the mouse captured only while riding, a running level paused when the
// window loses focus (docs/window.md).

#include <SDL.h>

#include <string>

#include "window/window_place.h"

namespace tr {
class World;
}

namespace tr::app {

// A resizable window at `place` (centred where its corner is on no connected screen), filling
// the desktop when the place says so; null with SDL's error where none can be made.
SDL_Window* createWindow(WindowPlace place, Uint32 flags);

class WindowHabits {
  public:
    // `file`: where the place is kept on save(); empty keeps nothing.
    WindowHabits(SDL_Window* win, WindowPlace place, std::string file);
    ~WindowHabits();
    WindowHabits(const WindowHabits&) = delete;
    WindowHabits& operator=(const WindowHabits&) = delete;

    // Offered each event first. True when the event was the window's own (F11), not to be fed
    // to the game. Losing focus presses a running level's pause (play_state.h).
    bool take(const SDL_Event& e, World& world);
    // Once a frame: the mouse is captured only while the player rides in a focused window.
    void afterFrame(World& world);
    // While captured the cursor is hidden and still: a click is the rider's, not the HUD's.
    bool captured() const { return captured_; }
    // Writes the windowed place (and whether it was fullscreen) to the file.
    void save();

  private:
    void remember();

    SDL_Window* win_;
    WindowPlace place_;
    std::string file_;
    bool focused_ = true, captured_ = false;
};

}  // namespace tr::app
