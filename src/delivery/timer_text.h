#pragma once
// Timer_text: the delivery countdown on screen. It runs while `startnow` is set, shows the time
// left as minutes and seconds ("03:00"), blinks red and white through the last 30 seconds and
// ends the run once when the time is up.

#include <string>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {
class Text;
}

namespace tr::game {

class Menu;

class Timer_text : public Component {
  public:
    // The countdown shared by the talk triggers, the thief chase and the run's manager.
    static inline bool startnow = false;     // the countdown is running
    static inline float Timer_Value = 0.0f;  // seconds left

    static constexpr float kBlinkFrom = 30.0f;     // seconds left when the blinking starts
    static constexpr float kBlinkPeriod = 0.5f;    // seconds per colour
    static constexpr float kNoticeSeconds = 3.0f;  // how long "time started" stays up

    Ref<Text> timer;  // its own label, taken at start
    bool colorblink = false;
    bool once1 = true;
    bool gameover = true;
    Ref<Menu> Time_start;  // the notice that the time has started
    bool once = true;
    float min = 0;
    float sec = 0;

    void Close_notification();
    void turnon();

    void onStart() override;
    void onUpdate() override;

    // The label for `seconds` left: minutes and seconds, two digits each, joined by ":".
    static std::string display(float seconds);

    static void resetStatics() {
        startnow = false;
        Timer_Value = 0;
    }
};

}  // namespace tr::game
