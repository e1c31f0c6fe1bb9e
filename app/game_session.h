#pragma once
// What the tallowreach program does for each of its commands: start the game (for now the
// headless demo), the QA console, and the scenario runner. main.cpp only reads the command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/settings.h"

namespace tr::app {

struct AppOptions {
    std::string storePath;   // --store; empty: the content setting, else the user's data folder
    std::string contentDir;  // --content; empty: findContentRoot()'s choice
    uint64_t seed = 12345;   // --seed: the world's random source
    bool window = false;     // --window: the window even without DISPLAY (SDL picks the driver)
    int windowFrames = -1;   // --window-frames: close the window after this many frames
    std::string screenshot;  // --screenshot: save the window's last frame there (BMP)
    // --window-script: console commands run after the first scene loads and before the window
    // opens (load a level, run frames), so a window test starts where it wants to look.
    std::string windowScript;
    // --window-play: console commands run while the window is open, between its frames; `frames`
    // and `seconds` wait for the window's own frames. The window closes when the file ends.
    std::string windowPlay;
    // --fullscreen: the window fills the desktop (F11 switches back).
    bool fullscreen = false;
    // --window-click X,Y: a left click at that window pixel on the third frame (tests).
    std::vector<float> clickAt;
    // --qa-keys / --no-qa-keys (or --qa-keys=false): the testers' shortcut keys (L clears the
    // level, D hits the horse). Not given: on for `console` and `run`, whose scenarios use them;
    // off for the window game and the autoplay, where D is a riding key.
    std::optional<bool> qaKeys;
};

// Whether the testers' shortcut keys act, for a front end whose own default is `byDefault`.
inline bool qaKeysOn(const AppOptions& options, bool byDefault) {
    return options.qaKeys.value_or(byDefault);
}

// The exit status of a front end that refused to start because the content is broken.
constexpr int kBrokenContent = 2;
// The exit status of a command whose --store names a file that is not a progress store.
constexpr int kNotAStore = 2;

// Says, after the broken files' own lines, that `who` started nothing because `broken` content
// files in `root` are broken; returns kBrokenContent.
int refuseBrokenContent(const std::string& who, size_t broken, const std::string& root);

// Checks every scene and template of the content (--content): "ok (N scenes, M templates)" and
// 0, or one line per broken file and kBrokenContent.
int runCheck(const AppOptions& options);

// Makes what the content's settings say the game's own: the store links of the menus, the
// identifiers, the store file. Every front end calls it once, after the content loaded.
void applySettings(const Settings& settings);

// Every command that holds a progress store exits 2 when --store names a file that is not a
// store (it is left untouched), and 1 when changes to the store could not be saved by the end.

// The game in the desktop window, from the first scene of the build. Exit status 0, or 1 when
// the content, the scene or the window cannot be started.
int runGame(const AppOptions& options);

// The QA console: commands from `file`, or from standard input (with a "> " prompt at a
// terminal). It goes on after a problem; the exit status is 1 if any command failed.
int runConsole(const AppOptions& options, const std::string& file);

// Runs scenario files, each in a fresh world, in order; stops at the first one that fails and
// exits 1 after naming its file, line and what was seen. Without --store, the store is a fresh
// temporary file that is removed afterwards.
int runScenarios(const AppOptions& options, const std::vector<std::string>& files);

}  // namespace tr::app
