#include "window/window_habits.h"

#include <algorithm>

#include "window/play_state.h"

namespace tr::app {

SDL_Window* createWindow(WindowPlace place, Uint32 flags) {
    // A place on a screen that is no longer there (a monitor unplugged) is forgotten.
    bool onScreen = false;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0 && place.x >= b.x && place.x < b.x + b.w &&
            place.y >= b.y && place.y < b.y + b.h)
            onScreen = true;
    }
    if (!onScreen) place.x = place.y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    SDL_Window* win = SDL_CreateWindow("Tallowreach", place.x, place.y, place.width, place.height,
                                       flags | SDL_WINDOW_RESIZABLE);
    if (win) {
        SDL_SetWindowMinimumSize(win, kMinWindowWidth, kMinWindowHeight);
        if (place.fullscreen) SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    return win;
}

WindowHabits::WindowHabits(SDL_Window* win, WindowPlace place, std::string file)
    : win_(win), place_(place), file_(std::move(file)) {
    // Opened fullscreen with no place of its own: the window it leaves for is centred on the
    // screen it fills.
    SDL_Rect b;
    if (SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN &&
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(win_)), &b) == 0 &&
        SDL_WINDOWPOS_ISCENTERED(place_.x)) {
        place_.x = b.x + (b.w - place_.width) / 2;
        place_.y = b.y + (b.h - place_.height) / 2;
    }
    remember();
}

WindowHabits::~WindowHabits() {
    SDL_SetRelativeMouseMode(SDL_FALSE);
}

bool WindowHabits::take(const SDL_Event& e, World& world) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11) {
        if (!e.key.repeat) {
            place_.fullscreen = !place_.fullscreen;
            SDL_SetWindowFullscreen(win_, place_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
        return true;
    }
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            remember();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            // A level pauses through its own pause button; the menus just wait.
            pauseRunningLevel(world);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        default:
            break;
    }
    return false;
}

void WindowHabits::afterFrame(World& world) {
    // Pause menus and the other menus get their cursor back at once.
    const bool capture = focused_ && playerRiding(world);
    if (capture != captured_) {
        SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
        captured_ = capture;
    }
}

void WindowHabits::save() {
    if (!file_.empty()) saveWindowPlace(file_, place_);
}

// The windowed place; a fullscreen window keeps the size it had before.
void WindowHabits::remember() {
    if (SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(win_, &x, &y);
    SDL_GetWindowSize(win_, &w, &h);
    if (w >= kMinWindowWidth && h >= kMinWindowHeight) place_ = {x, y, w, h, place_.fullscreen};
}

}  // namespace tr::app
