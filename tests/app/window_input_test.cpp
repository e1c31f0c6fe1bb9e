// The window's keys, buttons and wheel under the game's names: the names a console script
// presses, so content reads the same key from the window and from a scenario; and the window's
// events reaching the game's input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/command_line.h"
#include "platform/input.h"
#include "window/window_input.h"

namespace tr::app::test {
namespace {

// What a console script line `press NAME` hands to the game's input.
std::string consolePressed(const std::string& name) {
    std::vector<Token> tokens;
    std::string error;
    // A name holding a blank would split here: "press Left Shift" gives three tokens, not two. The
    // bracketed results match no name in the tables, so a failure shows up in the caller's
    // comparison.
    if (!tokenize("press " + name, tokens, error) || tokens.size() != 2) return "<not one word>";
    Input in;
    in.press(tokens[1].text);
    // The key is pressed under the token's text but read back under the name asked for, so both
    // spellings must mean the same key to the input.
    return in.key(name) ? tokens[1].text : "<another key>";
}

TEST(KeyNames, TheGamesKeysHaveTheConsolesNames) {
    const struct {
        SDL_Scancode key;
        const char* name;
    } cases[] = {
        {SDL_SCANCODE_W, "W"},
        {SDL_SCANCODE_A, "A"},
        {SDL_SCANCODE_S, "S"},
        {SDL_SCANCODE_D, "D"},
        {SDL_SCANCODE_UP, "Up"},
        {SDL_SCANCODE_DOWN, "Down"},
        {SDL_SCANCODE_LEFT, "Left"},
        {SDL_SCANCODE_RIGHT, "Right"},
        {SDL_SCANCODE_LSHIFT, "LeftShift"},
        {SDL_SCANCODE_RSHIFT, "RightShift"},
        {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_E, "E"},
        {SDL_SCANCODE_F, "F"},
        {SDL_SCANCODE_R, "R"},
        {SDL_SCANCODE_J, "J"},
        {SDL_SCANCODE_K, "K"},
        {SDL_SCANCODE_L, "L"},
        {SDL_SCANCODE_Z, "Z"},
        {SDL_SCANCODE_TAB, "Tab"},
        {SDL_SCANCODE_ESCAPE, "Escape"},
        {SDL_SCANCODE_RETURN, "Return"},
        {SDL_SCANCODE_1, "1"},
        {SDL_SCANCODE_2, "2"},
        {SDL_SCANCODE_3, "3"},
        {SDL_SCANCODE_4, "4"},
        {SDL_SCANCODE_9, "9"},
        {SDL_SCANCODE_0, "0"},
        {SDL_SCANCODE_LCTRL, "LeftCtrl"},  // any other key: SDL's name without blanks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyName(c.key), c.name);
        // The first check ties the window's scancode to the name, this one ties the console's word
        // to it; together they show both sources reach the same key.
        EXPECT_EQ(consolePressed(c.name), c.name);
    }
    EXPECT_EQ(keyName(SDL_SCANCODE_UNKNOWN), "") << "a key without a name is not fed";
}

TEST(KeyNames, MouseButtonsAndWheelHaveTheConsolesNames) {
    // The names are computed while the table is built, so the loop only compares strings. Notches
    // of 1 and 3 give the same name: the sign counts, not the size.
    const struct {
        std::string got;
        const char* name;
    } cases[] = {
        {mouseButtonName(SDL_BUTTON_LEFT), "MouseLeft"},
        {mouseButtonName(SDL_BUTTON_RIGHT), "MouseRight"},
        {mouseButtonName(SDL_BUTTON_MIDDLE), "MouseMiddle"},
        {mouseButtonName(SDL_BUTTON_X1), ""},
        {wheelName(1, false), "WheelUp"},
        {wheelName(3, false), "WheelUp"},
        {wheelName(-1, false), "WheelDown"},
        {wheelName(1, true), "WheelDown"},  // a flipped wheel reports the opposite sign
        {wheelName(-1, true), "WheelUp"},
        {wheelName(0, false), ""},  // sideways scrolling is no notch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.name);
        // An unnamed button or wheel move has no word to press, and "press " alone would not make
        // two tokens.
        if (*c.name) {
            EXPECT_EQ(consolePressed(c.name), c.name);
        }
    }
}

// Only the scancode is filled in and the keycode stays zero, so these tests find the key by its
// position on the keyboard.
SDL_Event keyEvent(Uint32 type, SDL_Scancode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event buttonEvent(Uint32 type, Uint8 button, int x = 0, int y = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event wheelEvent(Sint32 y) {
    // Zeroing the event leaves the sideways movement at 0, so only y can make a notch.
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// Each case starts from fresh input, feeds its events in one frame and reads the input then.
TEST(WindowInput, EventsReachTheGameUnderTheirNames) {
    // A key that goes down and up within the frame belongs in down but not in held, as the L case
    // shows. Likewise clicked stays true after the left button's release, while touching does not.
    const struct {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<std::string> down, held;  // keys that went down this frame; keys held
        bool touching;
        bool clicked;
        std::vector<std::string> taps;
    } cases[] = {
        {"W goes down", {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W)}, {"W"}, {"W"}, false, false, {}},
        {"left shift and space together",
         {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE)},
         {"LeftShift", "Space"},
         {"LeftShift", "Space"},
         false,
         false,
         {}},
        {"a key's repeats are no new press",
         {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_D, true)},
         {},
         {},
         false,
         false,
         {}},
        {"a key comes up",
         {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_L), keyEvent(SDL_KEYUP, SDL_SCANCODE_L)},
         {"L"},
         {},
         false,
         false,
         {}},
        {"the left button touches and clicks",
         {buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 50)},
         {"MouseLeft"},
         {"MouseLeft"},
         true,
         true,
         {}},
        {"the right button is only a key",
         {buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 40, 50)},
         {"MouseRight"},
         {"MouseRight"},
         false,
         false,
         {}},
        {"the left button comes up and the touch ends",
         {buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
          buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)},
         {"MouseLeft"},
         {},
         false,
         true,
         {}},
        {"a wheel notch is a tap",
         {wheelEvent(-1)},
         {"WheelDown"},
         {"WheelDown"},
         false,
         false,
         {"WheelDown"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Input in;
        std::vector<std::string> taps;
        bool clicked = false;
        for (const SDL_Event& e : c.events) {
            // No handler for on-screen buttons is passed here, so the left press stays the game's
            // and sets MouseLeft.
            const FedEvent fed = feedEvent(e, in, taps);
            EXPECT_FALSE(fed.quit);
            // A click carries its position, which must equal the event's own pixel coordinates.
            if (fed.click) {
                clicked = true;
                EXPECT_EQ(*fed.click, glm::vec2(static_cast<float>(e.button.x),
                                                static_cast<float>(e.button.y)));
            }
        }
        // Just the listed names are looked up. A press that should not have happened, such as one
        // from a key's repeat, is caught by the anyKeyDown check below.
        for (const auto& k : c.down) EXPECT_TRUE(in.keyDown(k)) << k;
        for (const auto& k : c.held) EXPECT_TRUE(in.key(k)) << k;
        // A touch or click counts as a key going down too. For the repeated D all three terms are
        // false, so nothing may register.
        EXPECT_EQ(in.anyKeyDown(), !c.down.empty() || c.touching || clicked);
        // Comparing two booleans checks both directions: one touch where it is expected, and
        // anything but one where it is not.
        EXPECT_EQ(in.touchCount() == 1, c.touching);
        EXPECT_EQ(clicked, c.clicked);
        // A wheel has no release event, so its name is handed out in taps as well as being held.
        // Keys and mouse buttons must leave the list empty.
        EXPECT_EQ(taps, c.taps);
    }
}

// A click an on-screen button takes is not also the rider's fire.
TEST(WindowInput, AClickOnAButtonIsNotTheRidersMouseLeft) {
    for (bool onButton : {true, false}) {
        SCOPED_TRACE(onButton ? "on a button" : "on the world");
        Input in;
        std::vector<std::string> taps;
        int offered = 0;
        // Returning true claims the click for the interface. Counting the calls shows that the
        // handler is asked once for a press and not again for the release.
        const auto ui = [&](glm::vec2) {
            ++offered;
            return onButton;
        };
        feedEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 50), in, taps, ui);
        EXPECT_EQ(offered, 1);
        // A claimed click must not set MouseLeft, but the touch on the next line is counted either
        // way.
        EXPECT_EQ(in.keyDown("MouseLeft"), !onButton);
        EXPECT_EQ(in.touchCount(), 1);
        feedEvent(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 40, 50), in, taps, ui);
        // The release leaves MouseLeft up in both rounds, including the one where the press never
        // set it.
        EXPECT_FALSE(in.key("MouseLeft"));
        EXPECT_EQ(offered, 1) << "only a press is a click";
    }
}

TEST(WindowInput, ClosingTheWindowQuits) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Input in;
    std::vector<std::string> taps;
    // This is the counterpart of the quit check in the event table, where keys, buttons and the
    // wheel must leave the flag false.
    EXPECT_TRUE(feedEvent(e, in, taps).quit);
}

}  // namespace
}  // namespace tr::app::test
