#pragma once
// Typing: the cut-scenes' typist. It types a dialogue text into the label on its own object one
// letter at a time and reacts to the control characters the dialogues carry: "#" holds the
// next letters 1.7 s each (a pause in the speech), "@" starts a fresh page, and "*", ")", "]"
// and "^" hand the story on (start the countdown, end the talk, end the delivery).

#include <cstdint>
#include <string>

#include "platform/kernel/component.h"

namespace tr::game {

class Typing : public Component {
  public:
    // The dialogue the next typing run types; the talk triggers set it.
    static inline std::string mytext;
    // Characters left to type in the current run; nothing reads it.
    static inline int32_t count = 100;

    static constexpr float kLetterPause = 0.05f;  // seconds after each letter
    static constexpr float kHoldPause = 1.7f;     // seconds after "#" until the next "@"

    float letterpause = kLetterPause;  // the wait after each character, seconds
    // Only its presence matters: without a clip the whole text is typed in one frame.
    std::string sound;
    // Guards the story characters "*", ")" and "]": a typist starts the countdown once.
    bool once = true;

    // Starts typing the current `mytext` as a routine.
    void starttyping();

    // Puts the shared statics back at their start values (tests).
    static void resetStatics() {
        mytext.clear();
        count = 100;
    }

  private:
    Routine typeText();
    void apply(char c);
};

}  // namespace tr::game
