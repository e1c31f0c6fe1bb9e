#pragma once
// The desktop window: draws the loaded scene's menus and a map of the world, turns keys, clicks
// and touches into the game's input, and steps the world on the real clock. It adds no game
// rules: everything it shows comes from the UI model and the scene.

#include <string>

namespace tr {
class World;
}

namespace tr::app {

struct WindowOptions {
    int width = 1280, height = 720;
    std::string fontPath;        // empty: the first of the usual system fonts that exists
    int maxFrames = -1;          // stop after this many frames (smoke tests); -1 runs until closed
    std::string screenshotPath;  // when set, the last frame drawn is saved there as a BMP
};

// True when the environment names a display the window can open on.
bool displayAvailable();

// Runs until the window is closed (or maxFrames). Exit status 0, or 1 when SDL or the font
// cannot be started (one line on stderr says which).
int runWindow(World& world, const WindowOptions& options);

}  // namespace tr::app
