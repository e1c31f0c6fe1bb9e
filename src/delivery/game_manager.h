#pragma once
// GameManager: the delivery-run scenes' level manager. Level scripts end a run by raising its
// static outcome flags; it switches the in-level panels, time and sound to match.

#include <cstdint>

#include "platform/kernel/component.h"

namespace tr::game {

class GameManager : public Component {
  public:
    // Outcome flags shared by every delivery-run scene; they outlive scene loads.
    static inline int32_t Killed = 0;
    static inline bool GameOver = false;
    static inline bool continue_game = true;
    static inline bool LevelCleared = false;
    static inline bool GamePaused = false;
    static inline bool PauseOnce = false;
    static inline int32_t Cash = 0;
};

}  // namespace tr::game
