/*
 * Starts the first level of a chosen game mode by writing the two global selection values and then
 * asking the game controller for a restart, and also takes the panel itself out of the world when
 * it is closed.
 */
#include "core/constants.h"
#include "level/game_controller.h"
#include "level/sub_menu_handler.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr::game {

// The level index counts from 0, so 0 selects the first level. Both values are written before
// Restart and stay written when there is no controller.
void UnlockedPanelController::playFirstLevelOf(int mode) {
    Constants::ModeNumber = mode;
    Constants::CurrentLevel = 0;
    if (GameController* gc = GameController::instance.get())
        gc->Restart();
    else
        world().log().error("new-mode panel: no game controller to restart the level");
}

void UnlockedPanelController::playFirstLevelOfRidingMode() {
    playFirstLevelOf(1);
}
void UnlockedPanelController::playFirstLevelOfShootingMode() {
    playFirstLevelOf(2);
}
void UnlockedPanelController::playFirstLevelOfRacingMode() {
    playFirstLevelOf(4);
}
void UnlockedPanelController::playFirstLevelOfBountyMode() {
    playFirstLevelOf(5);
}

// The click sound depends on a game controller; the panel is destroyed with or without one.
void UnlockedPanelController::close() {
    if (GameController* gc = GameController::instance.get()) gc->playButtonSfx();
    world().destroy(&object());
}

void UnlockedPanelController::destroyAfterSeconds() {
    world().log().error("d1212");
    invoke("closingPanel", 1);
}

void UnlockedPanelController::closingPanel() {
    world().log().error("Called");
}

}  // namespace tr::game
