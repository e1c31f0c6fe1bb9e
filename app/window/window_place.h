#pragma once
// The window's last size and place, kept in a one-line text file next to the progress store
// ("window.txt": `x y width height fullscreen`), so the game opens where the player left it.

#include <optional>
#include <string>

namespace tr::app {

struct WindowPlace {
    int x = 0, y = 0;  // the top left corner on the desktop
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool operator==(const WindowPlace&) const = default;
};

// The smallest window kept: a place smaller than this is not one the player meant.
constexpr int kMinWindowWidth = 320, kMinWindowHeight = 180;

// The place in `line`, or nothing (with why in `error`) when it is not five whole numbers
// (the last 0 or 1) with a size of at least kMinWindowWidth x kMinWindowHeight and at most
// 16384 on each side.
std::optional<WindowPlace> parseWindowPlace(const std::string& line, std::string& error);
std::string formatWindowPlace(const WindowPlace& place);

// The file's place. A missing file gives nothing quietly; a bad one gives nothing and one line
// on stderr, and is overwritten when the window closes.
std::optional<WindowPlace> loadWindowPlace(const std::string& path);
// False (with one line on stderr) when the file cannot be written.
bool saveWindowPlace(const std::string& path, const WindowPlace& place);

}  // namespace tr::app
