#pragma once
// SubMenuHandler: the buttons of the in-level menus (pause, level failed, level cleared).
// Resume removes the pause menu; the others put up the loading screen, start a scene load and
// remove the menu at once. Every button that goes on playing switches the camera's audio
// listener back on; the way to the main menu does not.

#include <string>

#include "platform/kernel/component.h"
#include "platform/kernel/template.h"

namespace tr::game {

class SubMenuHandler : public Component {
  public:
    const Template* LoadingMenuPrefab = nullptr;  // the loading screen

    void Resume();
    void Restart();
    void MainMenu();
    void NextLevel();
    void openURL(const std::string& url);

  private:
    void showLoadingScreen();
};

// UnlockedPanelController: a panel announcing a newly unlocked mode, shown over the
// level-cleared menu. Its play buttons rebuild the gameplay scene at level 0 of that mode;
// close removes only the panel.
class UnlockedPanelController : public Component {
  public:
    void playFirstLevelOfRidingMode();
    void playFirstLevelOfShootingMode();
    void playFirstLevelOfRacingMode();
    void playFirstLevelOfBountyMode();
    void close();
    void destroyAfterSeconds();
    void closingPanel();

  private:
    void playFirstLevelOf(int mode);
};

}  // namespace tr::game
