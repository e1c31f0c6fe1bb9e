/*
 * Runs the in-level menu buttons. Resume, Restart, MainMenu and NextLevel cut short the current
 * message, hand the action to the game controller and destroy their own menu, whether or not a
 * controller was found. The three that leave the current run put up a loading screen first.
 */
#include "level/sub_menu_handler.h"

#include "level/game_controller.h"
#include "level/message_syatem.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/application.h"

namespace tr::game {

namespace {
void clearMessageBox() {
    // Replaces the line shown and restarts its countdown, so the box hides after 0.1 s instead of
    // the old message's remaining time.
    showMessage("", 0.1f);
}

// The button name serves only the log line. Null tells the caller to skip the controller's part
// and still remove the menu.
GameController* controller(const char* button) {
    GameController* gc = GameController::instance.get();
    if (!gc)
        tr::log().errorf("in-level menu: {} needs the game controller, and there is none", button);
    return gc;
}
}  // namespace

void SubMenuHandler::showLoadingScreen() {
    if (LoadingMenuPrefab)
        world().instantiate(*LoadingMenuPrefab);
    else
        world().log().errorf("in-level menu '{}': no loading screen template", object().name());
}

void SubMenuHandler::Resume() {
    clearMessageBox();
    if (GameController* gc = controller("Resume")) {
        gc->ResumeGame();
        gc->enablePlayeCameraAudioListener();
    }
    world().destroy(&object());
}

void SubMenuHandler::Restart() {
    showLoadingScreen();
    clearMessageBox();
    if (GameController* gc = controller("Restart")) {
        gc->Restart();
        gc->enablePlayeCameraAudioListener();
    }
    world().destroy(&object());
}

void SubMenuHandler::MainMenu() {
    showLoadingScreen();
    clearMessageBox();
    if (GameController* gc = controller("MainMenu")) gc->MainMenu();
    world().destroy(&object());
}

void SubMenuHandler::NextLevel() {
    showLoadingScreen();
    clearMessageBox();
    if (GameController* gc = controller("NextLevel")) {
        gc->nextLevel();
        gc->enablePlayeCameraAudioListener();
    }
    world().destroy(&object());
}

void SubMenuHandler::openURL(const std::string& url) {
    Application::of(world()).openURL(url);
}

}  // namespace tr::game
