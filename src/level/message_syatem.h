#pragma once
// MessageSyatem: the message box. One line of text on every screen, hidden again after a given
// number of seconds of real time, so a message also hides on time behind a pause or an end
// menu. A new message replaces the old one at once and restarts the countdown. There is one
// box per process: its root carries the tag "MessageSystem", it is made from a template only
// when no such object exists, and it survives every scene load.

#include <string>

#include "platform/animator.h"
#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/ui.h"

namespace tr::game {

class MessageSyatem : public Component {
  public:
    // The box of this process; set when the box is created. Reads null once it is freed.
    static inline Ref<MessageSyatem> instance;
    // Forgets the singleton (tests).
    static void resetInstance() { instance.reset(); }

    Ref<Text> msgText;          // the line shown
    Ref<Animator> msgAnimator;  // states "ShowMessage" and "HideMsg"

    // Shows `messageToSet` at once and hides it after `MsgTime` seconds of real time.
    void showMessage(const std::string& messageToSet, float MsgTime);
    // Hides the box at once.
    void hideMessage();
    // Starts the hide countdown: `MsgTime` seconds of real time, then "HideMsg".
    void InvokeHideMsg(float MsgTime);

    // The text the player sees: the line while the box is shown, empty once it has hidden.
    std::string visibleText() const;

    void onCreate() override;

  private:
    Routine hideAfter(float seconds);
    RoutineHandle hideRoutine_;
};

// The shortest way to the box for game code: shows the message when a box exists, else logs
// that it could not (one info line) and goes on.
void showMessage(const std::string& text, float seconds);

}  // namespace tr::game
