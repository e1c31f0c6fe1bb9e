/*
 * Builds SDL controller events by hand and checks which of the game's keys they turn into, so no
 * real pad is needed. The first test runs lists of events through a GamepadMapper and compares
 * every key change, in order. The mapper remembers what each pad holds, so the result of an event
 * depends on those before it. The second test sends events through Gamepads into the game's Input
 * and reads the keys back there.
 */
#include "window/gamepad.h"

#include <gtest/gtest.h>

#include "platform/input.h"

namespace tr::app {
namespace {

// The pad id defaults to 0, so cases with one pad need not name it.
SDL_Event button(Uint8 b, bool down, SDL_JoystickID pad = 0) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = b;
    return e;
}

// Sticks run from -32768 to 32767, with up and left negative; triggers run from 0 to 32767.
SDL_Event axis(Uint8 a, Sint16 value, SDL_JoystickID pad = 0) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = a;
    e.caxis.value = value;
    return e;
}

// For a removal SDL gives the instance id, the same id that button and axis events carry, so it
// can be matched to the keys that pad holds.
SDL_Event removed(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

constexpr auto P = KeyChange::Press;
constexpr auto R = KeyChange::Release;
// A tap stands alone: no release follows it, even when the button itself comes up.
constexpr auto T = KeyChange::Tap;

struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<KeyChange> changes;  // everything the events make, in order
};

TEST(GamepadMapper, EventsBecomeTheGamesKeys) {
    using B = SDL_GameControllerButton;
    using A = SDL_GameControllerAxis;
    // Stick values are turned into held keys, so only a change of state makes an entry: -5000 does
    // nothing, -20000 presses A, -32768 adds nothing and 0 releases it. Once D is down at 17000, a
    // drop to 15000 must keep it down, while 9000 lets it go. With two pads pushed the same way
    // each reports its own D press and release, so changes are not merged between pads. After a
    // removal the pad's state is gone, and a late axis event makes no second release.
    const std::vector<Case> cases = {
        {"A jumps",
         {button(B::SDL_CONTROLLER_BUTTON_A, true), button(B::SDL_CONTROLLER_BUTTON_A, false)},
         {{"Space", P}, {"Space", R}}},
        {"B gets down or on", {button(B::SDL_CONTROLLER_BUTTON_B, true)}, {{"E", P}}},
        {"X reloads", {button(B::SDL_CONTROLLER_BUTTON_X, true)}, {{"R", P}}},
        {"Y calls the horse", {button(B::SDL_CONTROLLER_BUTTON_Y, true)}, {{"F", P}}},
        {"Start pauses", {button(B::SDL_CONTROLLER_BUTTON_START, true)}, {{"Escape", P}}},
        {"Back changes the camera", {button(B::SDL_CONTROLLER_BUTTON_BACK, true)}, {{"C", P}}},
        {"the left stick's click sprints",
         {button(B::SDL_CONTROLLER_BUTTON_LEFTSTICK, true)},
         {{"LeftShift", P}}},
        {"the right stick's click locks on",
         {button(B::SDL_CONTROLLER_BUTTON_RIGHTSTICK, true)},
         {{"Tab", P}}},
        {"the d-pad is the arrows",
         {button(B::SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)},
         {{"Left", P}}},
        {"shoulders are wheel notches, each press one tap",
         {button(B::SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true),
          button(B::SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false),
          button(B::SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true)},
         {{"WheelDown", T}, {"WheelUp", T}}},
        {"a button the game does not use", {button(B::SDL_CONTROLLER_BUTTON_GUIDE, true)}, {}},
        {"a release without its press", {button(B::SDL_CONTROLLER_BUTTON_A, false)}, {}},
        {"the left stick steers past the dead zone",
         {axis(A::SDL_CONTROLLER_AXIS_LEFTX, -5000), axis(A::SDL_CONTROLLER_AXIS_LEFTX, -20000),
          axis(A::SDL_CONTROLLER_AXIS_LEFTX, -32768), axis(A::SDL_CONTROLLER_AXIS_LEFTX, 0)},
         {{"A", P}, {"A", R}}},
        {"the stick crossing the middle lets go of one side before holding the other",
         {axis(A::SDL_CONTROLLER_AXIS_LEFTX, 30000), axis(A::SDL_CONTROLLER_AXIS_LEFTX, -30000)},
         {{"D", P}, {"D", R}, {"A", P}}},
        {"a thumb resting near the edge does not chatter",
         {axis(A::SDL_CONTROLLER_AXIS_LEFTX, 17000), axis(A::SDL_CONTROLLER_AXIS_LEFTX, 15000),
          axis(A::SDL_CONTROLLER_AXIS_LEFTX, 17000), axis(A::SDL_CONTROLLER_AXIS_LEFTX, 9000)},
         {{"D", P}, {"D", R}}},
        {"each push away is one W press (one gait up), each pull one S",
         {axis(A::SDL_CONTROLLER_AXIS_LEFTY, -30000), axis(A::SDL_CONTROLLER_AXIS_LEFTY, 0),
          axis(A::SDL_CONTROLLER_AXIS_LEFTY, -30000), axis(A::SDL_CONTROLLER_AXIS_LEFTY, 30000)},
         {{"W", P}, {"W", R}, {"W", P}, {"W", R}, {"S", P}}},
        {"the right trigger fires, the left aims while held",
         {axis(A::SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
          axis(A::SDL_CONTROLLER_AXIS_TRIGGERLEFT, 20000),
          axis(A::SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0)},
         {{"J", P}, {"K", P}, {"J", R}}},
        {"the right stick looks at nothing: the cameras take no look input",
         {axis(A::SDL_CONTROLLER_AXIS_RIGHTX, 32767), axis(A::SDL_CONTROLLER_AXIS_RIGHTY, -32768)},
         {}},
        {"unplugging lets go of everything the pad held",
         {axis(A::SDL_CONTROLLER_AXIS_LEFTX, 32767), button(B::SDL_CONTROLLER_BUTTON_A, true),
          removed(0), axis(A::SDL_CONTROLLER_AXIS_LEFTX, 0)},
         {{"D", P}, {"Space", P}, {"D", R}, {"Space", R}}},
        {"two pads hold their own keys",
         {axis(A::SDL_CONTROLLER_AXIS_LEFTX, 32767, 1),
          axis(A::SDL_CONTROLLER_AXIS_LEFTX, 32767, 2), removed(1),
          axis(A::SDL_CONTROLLER_AXIS_LEFTX, 0, 2)},
         {{"D", P}, {"D", P}, {"D", R}, {"D", R}}},
        {"an unknown pad removed", {removed(7)}, {}},
    };
    for (const Case& c : cases) {
        // A new mapper for each case, so no key held in one case carries into the next.
        GamepadMapper mapper;
        std::vector<KeyChange> got;
        for (const SDL_Event& e : c.events)
            for (KeyChange k : mapper.map(e)) got.push_back(k);
        // This must stop the test on a mismatch, as the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(got.size(), c.changes.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].key, c.changes[i].key) << c.what << " #" << i;
            EXPECT_EQ(got[i].kind, c.changes[i].kind) << c.what << " #" << i;
        }
    }
}

// Through the game's input, with no pad subsystem needed: a tap is down for the frame only,
// and unplugging a pad leaves no key stuck down.
TEST(Gamepads, FeedsTheGamesInput) {
    Gamepads pads;
    Input input;
    // Collects the names of tapped keys only: after the two events below it holds WheelDown but
    // not A, which is held rather than tapped.
    std::vector<std::string> taps;
    pads.feed(axis(SDL_CONTROLLER_AXIS_LEFTX, -32768, 3), input, taps);
    pads.feed(button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true, 3), input, taps);
    // Without the game controller subsystem (a machine with no joystick support) nothing is fed.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "no game controller subsystem";
    EXPECT_TRUE(input.key("A"));
    EXPECT_TRUE(input.keyDown("WheelDown"));
    EXPECT_EQ(taps, std::vector<std::string>{"WheelDown"});
    // The stick is still hard over here, so only the removal can release A. It must carry the same
    // id, 3, as the earlier events.
    pads.feed(removed(3), input, taps);
    EXPECT_FALSE(input.key("A"));
}

}  // namespace
}  // namespace tr::app
