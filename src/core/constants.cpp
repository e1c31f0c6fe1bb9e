/*
 * Restores the shared static fields; the values must stay equal to the header's initialisers.
 */
#include "core/constants.h"

namespace tr::game {

void Constants::reset() {
    sprinting = false;
    rightSide = true;
    selectedCharacter = 0;
    selectedHorse = 0;
    inMainMenu = true;
    ModeNumber = 0;
    CurrentLevel = 0;
    isGameOver = false;
}

}  // namespace tr::game
