#pragma once
// TimeController: the level timer. It counts the level's time limit down on the timer display
// it sits on, blinks red in the last 10 seconds and fails the level at zero ("Time Overed!").
// It counts only while its object is shown: hiding the display pauses it, showing it again
// resets the blink. In Free roam a time-out fails the running mission instead, and the timer
// is ready for the next one.

#include <string>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/ui.h"

namespace tr::game {

class TimeController : public Component {
  public:
    static inline Ref<TimeController> instance;
    static void resetInstance() { instance.reset(); }

    float totalTime = 0;          // seconds left
    Ref<Text> timerText;          // the minutes-and-seconds display
    bool colorblink = false;      // the display is red now
    bool once1 = true;            // the last-10-seconds blink has not started
    bool gameOverCalled = false;  // the time-out has failed the level
    bool startTimer = false;      // the timer runs

    // Writes `totalSeconds` as minutes (at least two digits) and seconds: "01:06".
    void UpdateLevelTimer(float totalSeconds);
    void turnon();

    // The display text for `totalSeconds`.
    static std::string format(float totalSeconds);

    void onCreate() override;
    void onEnable() override;
    void onUpdate() override;
};

}  // namespace tr::game
