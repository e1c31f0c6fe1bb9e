#pragma once
// What the window asks of the game's state for its own habits: whether the player is riding
// (the mouse is captured only then) and how to pause a running level when the window loses
// focus. It reads the scene; it adds no rules of its own.

namespace tr {
class World;
}

namespace tr::app {

// The player rides: an active, enabled HorseController reads the keys (playerInput) and the
// game is not paused (time scale above 0.001: the level's pause slows time to a crawl).
bool playerRiding(World& world);

// Presses the HUD's pause, the shown, enabled TouchButton whose press calls
// GameController.PauseGame, as the player would. False, and nothing done, in the menus, while
// the level is paused already, or where its HUD is put away (intro, level menus).
bool pauseRunningLevel(World& world);

}  // namespace tr::app
