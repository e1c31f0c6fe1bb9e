// What the window reads of the game for its habits: the mouse is captured only while the
// player rides, and losing focus presses a running level's pause and nothing else.

#include "window/play_state.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/package_types.h"
#include "platform/packages/touch_button.h"
#include "platform/physics/physics_types.h"
#include "platform/platform_types.h"

namespace tr::app {
namespace {

// The types are registered before a test body adds a TouchButton or a HorseController. The test
// framework builds a new fixture for each test, so these calls are repeated when both tests run in
// one process.
struct PlayStateTest : ::testing::Test {
    PlayStateTest() {
        registerPlatformTypes(registry());
        registerPhysicsTypes(registry());
        registerPackageTypes(registry());
    }
};

// Each row starts from the same running level with a shown Escape button and applies one change to
// it. The first row changes nothing, which shows that the other rows get their false from the
// change and not from the setup.
TEST_F(PlayStateTest, LosingFocusPressesOnlyAShownPauseOfARunningLevel) {
    struct Case {
        const char* what;
        std::function<void(World&, TouchButton&)> change;
        bool pauses;
    };
    const Case cases[] = {
        {"a running level", [](World&, TouchButton&) {}, true},
        {"already paused", [](World& w, TouchButton&) { w.time().setTimeScale(0); }, false},
        {"the level's crawl of a pause",
         [](World& w, TouchButton&) { w.time().setTimeScale(0.00001f); }, false},
        {"the HUD put away", [](World&, TouchButton& b) { b.object().setActive(false); }, false},
        {"the button switched off", [](World&, TouchButton& b) { b.setEnabled(false); }, false},
        {"a button that resumes instead",
         [](World&, TouchButton& b) { b.onPress.calls[0].call = "SubMenuHandler.Resume"; }, false},
    };
    for (const auto& c : cases) {
        World world;
        SceneObject* pause = world.createObject("Pause");
        auto* button = pause->addComponent<TouchButton>();
        button->key = "Escape";
        button->onPress.calls.push_back(
            EventCall{Ref<SceneObject>(world.createObject("GameController")),
                      "",
                      "GameController.PauseGame",
                      {}});
        // This has to follow the push above: the resume row writes to calls[0], which would be out
        // of range on an empty list.
        c.change(world, *button);
        EXPECT_EQ(pauseRunningLevel(world), c.pauses) << c.what;
        // The press count is checked beside the return value, so a false answer that pressed the
        // button anyway is caught.
        EXPECT_EQ(button->presses, c.pauses ? 1 : 0) << c.what;
    }
}

TEST_F(PlayStateTest, RidingIsTheHorseReadingThePlayersKeysWhileTheGameRuns) {
    struct Case {
        const char* what;
        bool playerInput, enabled;
        float timeScale;
        bool riding;
    };
    // Each false row breaks one condition and keeps the other two: playerInput, the enabled flag,
    // or a time scale above zero. Half speed still counts as running.
    const Case cases[] = {
        {"riding", true, true, 1, true},
        {"slowed down, still riding", true, true, 0.5f, true},
        {"a horse without a rider", false, true, 1, false},
        {"the controller off", true, false, 1, false},
        {"paused", true, true, 0, false},
    };
    for (const auto& c : cases) {
        World world;
        auto* horse = world.createObject("Horse")->addComponent<HorseController>();
        horse->playerInput = c.playerInput;
        horse->setEnabled(c.enabled);
        world.time().setTimeScale(c.timeScale);
        EXPECT_EQ(playerRiding(world), c.riding) << c.what;
    }
    // With no HorseController in the world the answer is plainly false.
    World empty;
    EXPECT_FALSE(playerRiding(empty)) << "a menu";
}

}  // namespace
}  // namespace tr::app
