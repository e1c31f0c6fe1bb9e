#pragma once
// Constants: the process-wide record that carries the player's choices (mode, level, cowboy,
// horse) from the menu scenes into the gameplay scene, plus a few flags the gameplay scripts
// share. Lives as long as the process, never saved: every field starts at the value below
// each time the app starts. What must outlive a restart lives in the progress store.
// Touched only from the main loop.

#include <cstdint>

namespace tr::game {

class Constants {
  public:
    static inline bool sprinting = false;  // the player's horse is sprinting
    static inline bool rightSide = true;   // the rider holds his melee weapon on the right side
    static inline int32_t selectedCharacter = 0;  // index into the gameplay scene's rider templates
    static inline int32_t selectedHorse = 0;      // index of the chosen horse (its material set)
    static inline bool inMainMenu = true;         // the player is in the menu scenes
    // The mode being played: 0 Training, 1 Simulation, 2 Shooting, 3 Free roam, 4 Racing,
    // 5 Bounty. Any other value builds no level.
    static inline int32_t ModeNumber = 0;
    static inline int32_t CurrentLevel = 0;  // 0-based level index within the mode
    static inline bool isGameOver = false;   // the current level has ended

    // Puts every field back to its start value (tests, and a fresh process's view).
    static void reset();
};

}  // namespace tr::game
