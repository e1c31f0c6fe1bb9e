/*
 * Types the shared text into the label on its own object, as a routine that passes each character
 * to a handler. The handler changes the pace, clears the label or sets the static flags of the
 * discussion and the countdown. Each step appends, then handles, then waits, so a pace change
 * already applies to the wait after the character that made it.
 */
#include "delivery/typing.h"

#include "delivery/plandiscussion.h"
#include "delivery/timer_text.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/ui.h"

namespace tr::game {

void Typing::starttyping() {
    startRoutine(typeText());
}

Routine Typing::typeText() {
    // The text as it is now: a trigger that sets the next dialogue while this one types does not
    // change what the player is reading.
    const std::string text = mytext;
    Text* label = getComponent<Text>();
    if (!label) world().log().errorf("Typing on '{}': no Text label to type into", object().path());
    for (char c : text) {
        // "@" is appended here and wiped by apply() right after, so swapping the two steps would
        // leave it at the top of the new page.
        if (label && c != '#') label->text += c;
        --count;
        apply(c);
        if (!sound.empty()) co_await WaitSeconds{letterpause};
    }
}

void Typing::apply(char c) {
    switch (c) {
        case '#':
            letterpause = kHoldPause;
            break;
        case '@':
            if (Text* label = getComponent<Text>()) label->text.clear();
            letterpause = kLetterPause;
            break;
        case '*':
            if (once) {
                Plandiscussion::complete = true;
                Timer_text::startnow = true;
                once = false;
            }
            break;
        case ')':
            if (once) {
                Plandiscussion::complete = true;
                Plandiscussion::delivered = false;
                Timer_text::startnow = true;
            }
            break;
        case ']':
            if (once) {
                Plandiscussion::complete = true;
                Plandiscussion::delivered = false;
                once = false;
            }
            break;
        // Unlike the three cases above, this one ignores `once`.
        case '^':
            Plandiscussion::complete = true;
            Plandiscussion::delivered = true;
            break;
        default:
            break;
    }
}

}  // namespace tr::game
