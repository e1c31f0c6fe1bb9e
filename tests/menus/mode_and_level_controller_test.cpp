// The mode and level selection: locks from the saved progress, refusals, waits and the loads.

#include <gtest/gtest.h>

#include <array>

#include "menus/mode_and_level_controller.h"
#include "menus_fixture.h"
#include "platform/packages/ui_effects.h"

namespace tr::game::test {
namespace {

using C = ModeAndLevelController;

// Exercises the mode menu and level lists against saved progress, with the controller under test
// wired up as a full screen. Progress goes in through PlayerPrefsManager, start() makes the
// message box and the screen and runs one frame, and tests then call the button handlers and step
// time. What a tap did is read from the objects' active flags, the message box, the animator, the
// sound log and the static Constants. Most delays are checked just before and just after they end,
// so a changed wait in the controller means changed times here.
class ModeAndLevelTest : public MenusTest {
  protected:
    ModeAndLevelTest() { startScene = "LevelSelection"; }

    // Holds member pointers rather than objects, so one loop or helper can reach the matching
    // fields of any controller, as in ctl->*m.panel.
    struct ModeSetup {
        const char* name;
        Ref<SceneObject> C::*button;  // null for Training
        Ref<SceneObject> C::*panel;
        Ref<SceneObject> C::*levels;
        int buttons;
    };
    // Training must stay first, because mode() falls back to entry 0. The last number is how many
    // level buttons build() makes for that mode.
    static constexpr std::array<ModeSetup, 5> kModes{{
        {"Training", nullptr, &C::TrainingLevelParent, &C::TrainingLevels, 5},
        {"Simulation", &C::SimulationMode, &C::SimulationLevelParent, &C::SimulationLevels, 12},
        {"Shooting", &C::ShootingMode, &C::ShootingLevelParent, &C::ShootingLevels, 7},
        {"Racing", &C::RacingMode, &C::RacingLevelParent, &C::RacingLevels, 6},
        {"Bounty", &C::BountyMode, &C::BountyLevelParent, &C::BountyLevels, 5},
    }};

    // Builds the screen as the shipped scene lays it out; nothing runs until start().
    void build() {
        SceneObject* screen = node("LevelController");
        ctl = screen->addComponent<C>();
        ctl->audiosrc = screen->addComponent<AudioSource>();
        ctl->buttonSfx = "click";
        ctl->nextSceneName = "GamePlay";
        ctl->previousSceneName = "CharacterSelection";
        ctl->loadingMenuPrefab = loadingScreen.get();
        SceneObject* fade = node("Fade", screen);
        fadeAnimator = fade->addComponent<Animator>();
        fadeAnimator->states = {"fadeOut", "fadeIn"};
        ctl->FadeAnimator = fadeAnimator;
        SceneObject* modes = node("ModesMenu", screen);
        ctl->ModesMenuObj = modes;
        // Made outside the loop because Training has no lock overlay and no shine; its null button
        // pointer makes the loop skip that part.
        ctl->TrainingMode = node("TrainingMode", modes);
        for (const ModeSetup& m : kModes) {
            if (m.button) {
                SceneObject* b = node(std::string(m.name) + "Mode", modes);
                b->addComponent<ShineEffect>();
                // Child order matters here: the label is child 0 and the lock child 1, and the
                // lock is looked up by index, not by name.
                node("Label", b);
                node("Lock", b);
                ctl->*m.button = b;
            }
            SceneObject* panel = node(std::string(m.name) + "List", screen);
            SceneObject* levels = node("Levels", panel);
            // A button's position in its list is its level number, so the buttons are added in
            // order and nothing else may go into this parent.
            for (int i = 0; i < m.buttons; ++i) {
                SceneObject* b = node("Level" + std::to_string(i), levels);
                // Child 0 is the unlocked face and child 1 the locked one. Hiding the first makes
                // every level start out locked until the controller opens it.
                node("Unlocked", b)->setActive(false);
                node("Locked", b);
            }
            ctl->*m.panel = panel;
            ctl->*m.levels = levels;
        }
        world.activateBuilt(*screen);
    }
    void start() {
        // The box has to exist before a handler refuses something, as a refusal is read from it.
        makeMessageBox();
        build();
        // The first frame sets the locks from the store, so progress is saved before start()
        // unless the test refreshes the menu itself.
        world.step();
    }

    const ModeSetup& mode(const char* name) const {
        for (const ModeSetup& m : kModes)
            if (std::string(m.name) == name) return m;
        // Records the failure but can't end the test, since a value must be returned.
        ADD_FAILURE() << "no mode " << name;
        return kModes[0];
    }
    // Works for the lockable modes; Training's button pointer is null and can't be followed.
    bool lockShown(const char* name) { return (ctl->*mode(name).button)->child(1)->activeSelf(); }
    bool shineOn(const char* name) {
        return (ctl->*mode(name).button)->getComponent<ShineEffect>()->enabled();
    }
    bool panelShown(const char* name) { return (ctl->*mode(name).panel)->activeSelf(); }
    // The level buttons of a mode that show their unlocked face (and hide the lock face).
    std::vector<int> unlockedLevels(const char* name) {
        // Collects the positions of the open levels. A button that shows both faces at once is
        // reported as a failure along the way.
        std::vector<int> out;
        SceneObject* levels = (ctl->*mode(name).levels).get();
        for (int i = 0; i < levels->childCount(); ++i) {
            SceneObject* b = levels->child(i);
            if (b->child(0)->activeSelf()) {
                out.push_back(i);
                EXPECT_FALSE(b->child(1)->activeSelf()) << name << " level " << i;
            }
        }
        return out;
    }

    C* ctl = nullptr;
    Animator* fadeAnimator = nullptr;
};

TEST_F(ModeAndLevelTest, FreshInstallLocksEveryLockableModeAndOpensOnlyLevelZero) {
    start();
    EXPECT_TRUE(ctl->ModesMenuObj->activeSelf());
    for (const char* m : {"Simulation", "Shooting", "Racing", "Bounty"}) {
        EXPECT_TRUE(lockShown(m)) << m;
        EXPECT_FALSE(shineOn(m)) << m;
    }
    for (const ModeSetup& m : kModes) EXPECT_FALSE(panelShown(m.name)) << m.name;
    EXPECT_EQ(fadeAnimator->currentState(), "fadeOut");

    ctl->showTrainingLevels();
    world.runSeconds(0.6);
    EXPECT_TRUE(panelShown("Training"));
    // A saved value of n opens levels 0 to n, so an empty store still leaves level 0 playable.
    EXPECT_EQ(unlockedLevels("Training"), std::vector<int>{0});
    EXPECT_EQ(Constants::ModeNumber, 0);
}

TEST_F(ModeAndLevelTest, ModeOpensAtItsThresholdOfThePreviousMode) {
    struct Case {
        void (*save)(int32_t);
        int32_t value;
        const char* mode;
        bool locked;
    };
    using P = PlayerPrefsManager;
    // Each mode is tried one below its threshold and at it: Training 2 keeps Simulation locked and
    // 3 opens it. The extra row with 4 shows that the test is "at least", not "equal".
    const Case cases[] = {
        {&P::setUnlockedTrainingLevels, 2, "Simulation", true},
        {&P::setUnlockedTrainingLevels, 3, "Simulation", false},
        {&P::setUnlockedTrainingLevels, 4, "Simulation", false},
        {&P::setUnlockedSimulationLevels, 3, "Shooting", true},
        {&P::setUnlockedSimulationLevels, 4, "Shooting", false},
        {&P::setUnlockedShootingLevels, 3, "Racing", true},
        {&P::setUnlockedShootingLevels, 4, "Racing", false},
        {&P::setUnlockedRacingLevels, 2, "Bounty", true},
        {&P::setUnlockedRacingLevels, 3, "Bounty", false},
    };
    start();
    for (const Case& c : cases) {
        c.save(c.value);
        // Makes the controller read the store again, so the cases can share one screen.
        ctl->disableAllLevelsAndShowModeMenu();
        EXPECT_EQ(lockShown(c.mode), c.locked) << c.mode << " at saved value " << c.value;
        EXPECT_EQ(shineOn(c.mode), !c.locked) << c.mode << " at saved value " << c.value;
        // Takes the progress back so that the next case starts with nothing unlocked.
        c.save(0);
    }
}

TEST_F(ModeAndLevelTest, LockedEntriesRefuseWithTheirOwnMessage) {
    struct Case {
        void (*tap)(C&);
        const char* text;
    };
    // The texts are compared exactly, and Simulation's ends in a space that the others lack.
    const Case cases[] = {
        {[](C& c) { c.showSimulationLevels(); }, "It is locked. "},
        {[](C& c) { c.showShootingLevels(); }, "It is locked."},
        {[](C& c) { c.showRacingLevels(); }, "It is locked."},
        {[](C& c) { c.showBountyLevels(); }, "It is locked."},
    };
    start();
    for (const Case& c : cases) {
        const int clicks = heard("click");
        c.tap(*ctl);
        EXPECT_EQ(shown(), c.text);
        EXPECT_EQ(heard("click"), clicks + 1) << "the button sound plays also when refused";
        world.runSeconds(1.0);
        EXPECT_EQ(shown(), c.text) << "hid before 1.2 s";
        // Brings the total to 1.3 seconds, past the 1.2 after which the message hides. It also
        // leaves the box empty for the next case.
        world.runSeconds(0.3);
        EXPECT_EQ(shown(), "") << "still shown after 1.2 s";
        EXPECT_TRUE(ctl->ModesMenuObj->activeSelf());
        // A refused tap must not change the mode, which is still 0 from the reset.
        EXPECT_EQ(Constants::ModeNumber, 0);
    }
}

TEST_F(ModeAndLevelTest, OpenModeShowsItsListAfterHalfASecond) {
    // Two entries are needed: Training at 3 or more opens the mode, and Simulation's own value of
    // 5 opens levels 0 to 5.
    PlayerPrefsManager::setUnlockedTrainingLevels(4);
    PlayerPrefsManager::setUnlockedSimulationLevels(5);
    start();
    ctl->showSimulationLevels();
    EXPECT_EQ(fadeAnimator->currentState(), "fadeIn");
    EXPECT_EQ(lastMessage(), "") << "the message box is cleared";
    world.runSeconds(0.45);
    EXPECT_FALSE(panelShown("Simulation"));
    EXPECT_TRUE(ctl->ModesMenuObj->activeSelf());
    // Now 0.55 seconds after the tap, so the half second is over and the list has replaced the
    // mode menu.
    world.runSeconds(0.1);
    EXPECT_TRUE(panelShown("Simulation"));
    EXPECT_FALSE(ctl->ModesMenuObj->activeSelf());
    EXPECT_EQ(Constants::ModeNumber, 1);
    EXPECT_EQ(fadeAnimator->currentState(), "fadeOut");
    EXPECT_EQ(unlockedLevels("Simulation"), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Level 6 is the first one above the saved 5.
    ctl->LevelButton(6);
    EXPECT_EQ(shown(), "It is locked.");
    // Longer than the 0.7 seconds a level load waits, so a load started by the locked button would
    // have shown up.
    world.runSeconds(1.0);
    EXPECT_TRUE(sceneIs("LevelSelection"));
    EXPECT_EQ(Constants::CurrentLevel, 0);

    ctl->LevelButton(5);
    // The level is set at the tap, before the wait and the load.
    EXPECT_EQ(Constants::CurrentLevel, 5);
    world.runSeconds(0.65);
    EXPECT_EQ(countNamed("LoadingScreen"), 0);
    EXPECT_TRUE(stepUntilLoadingScreen()) << "no loading screen at 0.7 s";
    world.runFrames(4);
    EXPECT_TRUE(sceneIs("GamePlay"));
    EXPECT_EQ(Constants::ModeNumber, 1);
}

TEST_F(ModeAndLevelTest, LevelButtonInFreeRoamOnlyClicks) {
    start();
    // Mode 3 is free roam. Level 0 would be open in a mode with levels, so it is the mode that
    // makes the button do nothing more.
    Constants::ModeNumber = 3;
    ctl->LevelButton(0);
    EXPECT_EQ(heard("click"), 1);
    EXPECT_EQ(lastMessage(), "");
    world.runSeconds(2);
    EXPECT_TRUE(sceneIs("LevelSelection"));
}

TEST_F(ModeAndLevelTest, BackFromBountyShowsTheModeMenuAndKeepsTheMode) {
    // Three is the Racing value at which Bounty opens.
    PlayerPrefsManager::setUnlockedRacingLevels(3);
    start();
    ctl->showBountyLevels();
    world.runSeconds(0.6);
    ASSERT_TRUE(panelShown("Bounty"));
    ctl->Back();
    // Back waits 0.6 seconds: the list is still there at 0.55 and gone at 0.65.
    world.runSeconds(0.55);
    EXPECT_TRUE(panelShown("Bounty"));
    world.runSeconds(0.1);
    EXPECT_FALSE(panelShown("Bounty"));
    EXPECT_TRUE(ctl->ModesMenuObj->activeSelf());
    // Returning to the menu doesn't reset the mode; Bounty's 5 stays until another entry is
    // chosen.
    EXPECT_EQ(Constants::ModeNumber, 5);
}

TEST_F(ModeAndLevelTest, DirectEntriesSetTheModeAndLoadTheGameplayScene) {
    struct Case {
        void (*tap)(C&);
        int modeBefore, levelBefore;
        int mode, level;
    };
    const Case cases[] = {
        {[](C& c) { c.freeRoamMode(); }, 1, 6, 3, 6},  // Free roam keeps the level chosen earlier
        {[](C& c) { c.playTrainingLevel(); }, 4, 2, 0,
         0},  // even with the Training list never opened
    };
    // Made once, outside the loop, because the box survives scene loads and a second round would
    // add another.
    makeMessageBox();
    for (const Case& c : cases) {
        // The round before ended in "GamePlay", so each case goes back to the selection scene and
        // builds a new screen.
        world.scenes().loadNow("LevelSelection");
        build();
        world.step();
        Constants::ModeNumber = c.modeBefore;
        Constants::CurrentLevel = c.levelBefore;
        const int clicks = heard("click");
        c.tap(*ctl);
        EXPECT_EQ(Constants::ModeNumber, c.mode);
        EXPECT_EQ(Constants::CurrentLevel, c.level);
        EXPECT_EQ(heard("click"), clicks) << "no button sound";
        // This is the state the opening screen left behind; the other buttons would have switched
        // it to "fadeIn".
        EXPECT_EQ(fadeAnimator->currentState(), "fadeOut") << "no fade";
        world.runSeconds(0.65);
        EXPECT_EQ(countNamed("LoadingScreen"), 0);
        EXPECT_TRUE(stepUntilLoadingScreen()) << "no loading screen at 0.7 s";
        world.runFrames(4);
        EXPECT_TRUE(sceneIs("GamePlay"));
    }
}

TEST_F(ModeAndLevelTest, BackButtonOfTheScreenLoadsThePreviousSceneAfterPointEight) {
    start();
    ctl->loadPrevScene();
    EXPECT_EQ(fadeAnimator->currentState(), "fadeIn");
    // This wait is 0.8 seconds, longer than the 0.7 of the level buttons.
    world.runSeconds(0.75);
    EXPECT_EQ(countNamed("LoadingScreen"), 0);
    EXPECT_TRUE(stepUntilLoadingScreen()) << "no loading screen at 0.8 s";
    world.runFrames(4);
    EXPECT_TRUE(sceneIs("CharacterSelection"));
}

TEST_F(ModeAndLevelTest, ModeButtonWithoutLockOverlayStaysShutAndSaysWhy) {
    makeMessageBox();
    // Uses build() rather than start(), because the overlay has to be removed before the first
    // frame looks for it.
    build();
    // Enough to open Simulation, so the refusal below comes from the missing overlay and not from
    // the progress.
    PlayerPrefsManager::setUnlockedTrainingLevels(4);
    SceneObject* sim = ctl->SimulationMode.get();
    // Leaves the button with the label as its single child, so index 1 no longer exists.
    sim->child(1)->setParent(nullptr);  // content that lost the overlay
    world.step();
    EXPECT_TRUE(tr::log().contains("has no child 1"));
    ctl->showSimulationLevels();
    EXPECT_EQ(shown(), "It is locked. ");
}

TEST_F(ModeAndLevelTest, ShortLevelListStopsAtItsLastButton) {
    PlayerPrefsManager::setUnlockedBountyLevels(9);  // more than the list holds
    PlayerPrefsManager::setUnlockedRacingLevels(3);
    start();
    ctl->showBountyLevels();
    world.runSeconds(0.6);
    // A saved 9 asks for levels 0 to 9, but the list holds five buttons. The five are opened, and
    // the first missing index, 5, is logged instead of ending in a crash.
    EXPECT_EQ(unlockedLevels("Bounty"), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(tr::log().contains("has no child 5"));
}

}  // namespace
}  // namespace tr::game::test
