// The window's keys, buttons and wheel under the game's names: the names a console script
// presses, so content reads the same key from the window and from a scenario.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/command_line.h"
#include "platform/input.h"
#include "window/key_names.h"

namespace tr::app::test {
namespace {

// What a console script line `press NAME` hands to the game's input.
std::string consolePressed(const std::string& name) {
    std::vector<Token> tokens;
    std::string error;
    if (!tokenize("press " + name, tokens, error) || tokens.size() != 2) return "<not one word>";
    Input in;
    in.press(tokens[1].text);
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
        EXPECT_EQ(consolePressed(c.name), c.name);
    }
    EXPECT_EQ(keyName(SDL_SCANCODE_UNKNOWN), "") << "a key without a name is not fed";
}

TEST(KeyNames, MouseButtonsAndWheelHaveTheConsolesNames) {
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
        if (*c.name) {
            EXPECT_EQ(consolePressed(c.name), c.name);
        }
    }
}

}  // namespace
}  // namespace tr::app::test
