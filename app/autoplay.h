#pragma once
// tallowreach autoplay [--save PATH]: a headless playthrough from the splash through Training
// and the first Simulation level back to the main menu, on a fresh progress store (in a
// temporary folder, removed afterwards; with --save, a new store file at PATH that is kept).
// Prints one line per thing a player would notice; exit status 0 only if every step happened.
// With --level MODE:N it plays that one level instead (opened by the testers' unlock when a
// fresh store has it locked, saying so); FreeRoam:bet and FreeRoam:mission play Free roam's
// bet races and missions, Delivery:N one delivery-run mission. A bad MODE:N is one error line
// and exit status 2. With --all it plays the whole game, every level in the order they open,
// the delivery runs and Free roam, and ends with every unlock open. With --trace FILE it
// writes the run's trace there, as the soak does (soak.h), for telling two runs apart.

#include <string>

#include "game_session.h"

namespace tr::app {

int runAutoplay(const AppOptions& options, const std::string& savePath,
                const std::string& level = {}, bool all = false, const std::string& tracePath = {});

// The game without a command where there is no display: one line saying so, then the autoplay.
int runDefault(const AppOptions& options);

}  // namespace tr::app
