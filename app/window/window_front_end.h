#pragma once
// The desktop window: draws the loaded scene's world in 3D (OpenGL 3.3 core) seen from the
// scene's camera, with its menus and HUD over it, turns keys, clicks and touches into the
// game's input, and steps the world on the real clock. Without OpenGL it draws the menus and a
// flat map of the world. It adds no game rules: everything it shows comes from the UI model and
// the scene (docs/window.md).

#include <functional>
#include <optional>
#include <string>

namespace tr {
class World;
}

namespace tr::app {

struct WindowOptions {
    int width = 1280, height = 720;
    std::string fontPath;        // empty: the first of the usual system fonts that exists
    int maxFrames = -1;          // stop after this many frames (smoke tests); -1 runs until closed
    std::string clipDir;         // the sound clips, <clipDir>/<clip>.wav (content/audio)
    std::string screenshotPath;  // when set, the last frame drawn is saved there as a BMP
    // Refuse SDL's display-less drivers (offscreen, dummy): a named display that cannot be
    // reached is no display. Off for smoke tests, which ask for the dummy driver on purpose.
    bool requireRealDisplay = true;
    bool fullscreen = false;  // open filling the desktop (F11 switches back and forth)
    // The window's last size and place (window_place.h); empty: neither read nor kept.
    std::string placeFile;
    // A left click at this window pixel, sent through the window's own events on the third
    // frame (tests: a click on a button's centre presses it).
    std::optional<std::pair<float, float>> clickAt;
    // Called before the first frame and after each frame's world step, before it is drawn
    // (--window-play); false closes the window once that frame is drawn.
    std::function<bool(World&)> betweenFrames;
};

// runWindow's status when no real display could be opened (requireRealDisplay).
constexpr int kNoRealDisplay = 3;

// True when the environment names a display the window can open on.
bool displayAvailable();

// The world's quality settings as console statics, so that a window script can set what the
// window draws: "QualitySettings.shadows" ("Disable", "HardOnly", "All"),
// "QualitySettings.vSyncCount" and "QualitySettings.qualityLevel". They read and write
// `world`, which must outlive every console that uses them.
void registerQualityStatics(World& world);

// Runs until the window is closed (or maxFrames). Exit status 0; 1 when SDL or the font
// cannot be started (one line on stderr says which); kNoRealDisplay when the display named in
// the environment cannot be reached.
int runWindow(World& world, const WindowOptions& options);

}  // namespace tr::app
