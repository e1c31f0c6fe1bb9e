#pragma once
// The device's application services the menus use: opening a link in the browser or store
// app, and ending the application. Headless, opened links are recorded and a quit is a flag
// that the app's main loop reads to stop.

#include <string>
#include <vector>

#include "platform/kernel/world.h"

namespace tr {

class Application : public WorldSystem {
  public:
    explicit Application(World& world) : world_(world) {}
    static Application& of(World& world) { return world.getOrAddSystem<Application>(); }

    // Opens `url` with the device. Headless: records it and writes one info line.
    void openURL(const std::string& url);
    const std::vector<std::string>& openedLinks() const { return opened_; }

    // Asks the application to end; the main loop stops after the current frame.
    void quit();
    bool quitRequested() const { return quit_; }

    // The pointer: shown or hidden, locked to the window's centre or free. Headless, kept for
    // tests; a menu over a paused run shows it and frees it.
    bool cursorVisible = true;
    bool cursorLocked = false;
    // The device's large activity spinner (a wait the player sees), shown until hidden.
    bool activitySpinner = false;

  private:
    World& world_;
    std::vector<std::string> opened_;
    bool quit_ = false;
};

}  // namespace tr
