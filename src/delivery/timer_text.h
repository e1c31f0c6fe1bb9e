#pragma once
// Timer_text: the delivery countdown on screen.

#include "platform/kernel/component.h"

namespace tr::game {

class Timer_text : public Component {
  public:
    // The countdown shared by the talk triggers, the thief chase and the run's manager.
    static inline bool startnow = false;     // the countdown is running
    static inline float Timer_Value = 0.0f;  // seconds left
};

}  // namespace tr::game
