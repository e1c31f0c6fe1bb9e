/*
 * Turns a window's place into one line of text and back, and carries that line to and from a file.
 * Limits are checked on reading, in parseWindowPlace; saving writes the place as given.
 */
#include "window/window_place.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace tr::app {

std::optional<WindowPlace> parseWindowPlace(const std::string& line, std::string& error) {
    std::istringstream in(line);
    WindowPlace p;
    int full = 0;
    std::string rest;
    // The extra read looks for a sixth word: "10 20 1280 720 0 x" is refused, while trailing
    // blanks pass.
    if (!(in >> p.x >> p.y >> p.width >> p.height >> full) || (in >> rest)) {
        error = "expected `x y width height fullscreen`, got \"" + line + "\"";
        return std::nullopt;
    }
    if (full != 0 && full != 1) {
        error = "fullscreen is 0 or 1, got " + std::to_string(full);
        return std::nullopt;
    }
    // The corner is not checked, as it may be negative on a desktop with several screens;
    // createWindow centres one that lies on no screen.
    constexpr int kMax = 16384;
    if (p.width < kMinWindowWidth || p.height < kMinWindowHeight || p.width > kMax ||
        p.height > kMax) {
        error = "a window of " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                " is too small or too large";
        return std::nullopt;
    }
    p.fullscreen = full == 1;
    return p;
}

std::string formatWindowPlace(const WindowPlace& p) {
    return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.width) + " " +
           std::to_string(p.height) + " " + (p.fullscreen ? "1" : "0");
}

std::optional<WindowPlace> loadWindowPlace(const std::string& path) {
    std::error_code ec;
    // With an error code, exists() returns false instead of throwing, so a path that cannot be
    // examined counts as missing.
    if (path.empty() || !std::filesystem::exists(path, ec)) return std::nullopt;
    std::ifstream in(path);
    std::string line;
    std::string error;
    std::optional<WindowPlace> p;
    if (!in || !std::getline(in, line))
        error = "cannot be read";
    else
        p = parseWindowPlace(line, error);
    if (!p) std::cerr << path << ": the window's last place is ignored: " << error << "\n";
    return p;
}

bool saveWindowPlace(const std::string& path, const WindowPlace& place) {
    std::ofstream out(path, std::ios::trunc);
    out << formatWindowPlace(place) << "\n";
    // Closing flushes the buffered line, so a write that fails this late still shows in the test
    // below.
    out.close();
    if (!out) {
        std::cerr << path << ": the window's place cannot be kept\n";
        return false;
    }
    return true;
}

}  // namespace tr::app
