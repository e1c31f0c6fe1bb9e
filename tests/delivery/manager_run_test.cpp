// The delivery runs' manager and in-level menus, played through the shipped HUD template: the
// pause and its ad, the end panels, the level locks a clear opens, and the menu buttons' loads.

#include <gtest/gtest.h>

#include <filesystem>

#include "delivery/plandiscussion.h"
#include "manager_fixture.h"
#include "platform/content/content_library.h"
#include "platform/input.h"
#include "platform/kernel/event_list.h"
#include "platform/packages/application.h"

namespace tr::game::test {
namespace {

// Plays the shipped HUD template in an otherwise bare world. A test opens the HUD, raises one of
// GameManager's static flags or clicks a button, steps some frames, and reads the outcome from the
// store, the panels, the time scale, the audio volume and the log. The helpers work on the members
// openHud fills, so it or an instantiate by hand comes first. The statics, the store and the log
// outlive a HUD, so a test that loops over cases has to undo what one case leaves for the next.
class RunManagerTest : public DeliveryTest {
  protected:
    void SetUp() override {
        // The base goes first: it registers the component types, resets the statics and enters
        // Level1 before the template is loaded.
        DeliveryTest::SetUp();
        hudTemplate = library.loadTemplate("DeliveryLevelHud");
        // A fatal failure in SetUp keeps the test body from running, so openHud can dereference
        // the template unchecked.
        ASSERT_TRUE(hudTemplate) << "the HUD template did not load";
    }

    // A mission scene's HUD, up and past its first frame.
    void openHud() {
        // Every mission scene has its camera; Resume closes its panel only then.
        if (!world.find("Main Camera")) world.createObject("Main Camera");
        // Overwrites the pointers to an earlier HUD without destroying it. A test that opens
        // several either loads a scene between them or destroys the old one itself.
        hud = world.instantiate(*hudTemplate);
        ASSERT_NE(hud, nullptr);
        manager = hud->getComponent<GameManager>();
        menus = hud->getComponent<gamplaymanager>();
        world.step();
        world.step();
    }
    // The path is relative to the HUD's root and must lead to an object with a Menu, as nothing
    // here is checked for null.
    Menu* menu(const char* name) { return hud->findChild(name)->getComponent<Menu>(); }
    bool isOpen(const char* name) { return menu(name)->isOpen(); }
    // False when the path leads nowhere, when the object has no Button or when the button does not
    // take the click, so one ASSERT_TRUE covers all three.
    bool click(const char* path) {
        SceneObject* o = hud->findChild(path);
        if (!o) return false;
        auto* b = o->getComponent<Button>();
        return b && b->click();
    }
    // Counts since the last clear, which SetUp makes before each test; within a test the expected
    // numbers are running totals.
    int logged(const char* line) { return tr::log().count(line); }

    // Built on the base class's world, which is constructed before this member and destroyed after
    // it.
    ContentLibrary library{world, std::filesystem::path(TR_SOURCE_DIR) / "content"};
    std::shared_ptr<Template> hudTemplate;
    SceneObject* hud = nullptr;
    GameManager* manager = nullptr;
    gamplaymanager* menus = nullptr;
};

constexpr const char* kNoAd = "no ad manager in this scene";

TEST_F(RunManagerTest, StartShowsThePlayingMenuAndClearsTheRunsKeys) {
    // Leftovers of an earlier run, put in place before the HUD opens: raised keys, a cleared flag
    // and a paused clock. Starting the HUD has to undo them all.
    for (const char* key : {"Pause", "LevelClear", "GameOver", "RewardVideo", "Load"})
        kv().setInt(key, 1);
    kv().setInt("controls", 1);
    GameManager::LevelCleared = true;
    world.time().setTimeScale(GameManager::PausedTimeScale);
    openHud();
    // The default of -1 tells a key that was written as 0 from one that is missing.
    for (const char* key : {"Pause", "LevelClear", "GameOver", "RewardVideo", "Load", "controls"})
        EXPECT_EQ(kv().getInt(key, -1), 0) << key;
    EXPECT_EQ(kv().getInt("showloadad"), 1);
    EXPECT_FALSE(GameManager::LevelCleared);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_TRUE(isOpen("Canvas2/GamePlayMenu"));
    EXPECT_FALSE(isOpen("PauseMenu"));
    EXPECT_TRUE(hud->findChild("Canvas1")->activeSelf());
}

TEST_F(RunManagerTest, PausingTwiceAsksForOneAdAndAResumeArmsTheNextOne) {
    openHud();
    // Without a manager each ask is one log line, which makes the asks easy to count.
    AdsManager::instance.reset();
    ASSERT_TRUE(click("Canvas2/GamePlayMenu/Pause"));
    world.runFrames(3);
    EXPECT_TRUE(isOpen("PauseMenu"));
    EXPECT_FALSE(isOpen("Canvas2/GamePlayMenu"));
    EXPECT_EQ(world.time().timeScale, GameManager::PausedTimeScale);
    EXPECT_EQ(world.audio().volume, 0.0f);
    EXPECT_FALSE(hud->findChild("Canvas1")->activeSelf());
    EXPECT_EQ(kv().getInt("Pause"), 1);
    // Three frames have run in the pause, yet there is one ask: it belongs to the pause, not to
    // each frame.
    EXPECT_EQ(logged(kNoAd), 1);

    // The back key pauses again without a resume: no second ad.
    world.input().press("Escape");
    world.step();
    world.input().release("Escape");
    world.runFrames(2);
    EXPECT_EQ(logged(kNoAd), 1) << "a second pause before resuming asked for another ad";

    ASSERT_TRUE(click("PauseMenu/Resume"));
    world.runFrames(2);
    EXPECT_FALSE(GameManager::GamePaused);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(world.audio().volume, 1.0f);
    EXPECT_TRUE(hud->findChild("Canvas1")->activeSelf());
    EXPECT_TRUE(isOpen("Canvas2/GamePlayMenu"));
    EXPECT_FALSE(isOpen("PauseMenu"));

    ASSERT_TRUE(click("Canvas2/GamePlayMenu/Pause"));
    world.runFrames(2);
    EXPECT_EQ(logged(kNoAd), 2) << "the pause after a resume asked for no ad";
}

// A resume gives back the HUD as it was when the pause began: a talk keeps the sticks hidden
// and the chase's opening keeps the whole HUD down, though the pause hid them too.
TEST_F(RunManagerTest, AResumeGivesBackTheHudAsItWasBeforeThePause) {
    struct Case {
        const char* name;
        bool talk;     // a talk trigger has hidden the sticks
        bool hudDown;  // and the playing HUD is down as well
    } cases[] = {
        {"playing", false, false}, {"a talk", true, false}, {"the chase's opening", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plandiscussion::resetStatics();
        openHud();
        // The two canvases are hidden in different ways: Canvas1 by its active flag, Canvas2 by
        // its CanvasGroup's alpha and input flags. The checks below read each accordingly.
        SceneObject* playing = hud->findChild("Canvas1");
        SceneObject* sticks = hud->findChild("Canvas2");
        auto* controls = sticks->getComponent<CanvasGroup>();
        if (c.talk) {
            auto* talk = world.createObject("TakePackageCube9")->addComponent<Plandiscussion>();
            talk->touchcontrols = sticks;
            world.step();
            talk->touchedBy(Plandiscussion::kRiderName);
            // The sticks must be down before the pause starts; otherwise the zero expected after
            // the resume would not show that the talk's state was kept.
            ASSERT_EQ(controls->alpha, 0.0f);
        }
        if (c.hudDown) playing->setActive(false);
        world.step();

        world.input().press("Escape");
        world.step();
        world.input().release("Escape");
        world.runFrames(2);
        ASSERT_TRUE(GameManager::GamePaused);
        // While paused, all three cases look the same. They differ again only after the resume, so
        // the state from before the pause has to be remembered, not worked out from what is hidden
        // now.
        EXPECT_EQ(controls->alpha, 0.0f);
        EXPECT_FALSE(playing->activeSelf());

        ASSERT_TRUE(click("PauseMenu/Resume"));
        world.runFrames(2);
        EXPECT_FALSE(GameManager::GamePaused);
        // In "a talk" the sticks stay at alpha 0 and take no input while Canvas1 comes back; in
        // "playing" both come back; in the last case neither does.
        EXPECT_EQ(controls->alpha, c.talk ? 0.0f : 1.0f);
        EXPECT_EQ(controls->interactable, !c.talk);
        EXPECT_EQ(controls->blocksRaycasts, !c.talk);
        EXPECT_EQ(playing->activeSelf(), !c.hudDown);
        // This loop stays in one scene, so without the cleanup the next case would run beside the
        // old HUD and the old talk trigger.
        world.destroy(hud);
        if (SceneObject* talk = world.find("TakePackageCube9")) world.destroy(talk);
        world.step();
    }
}

TEST_F(RunManagerTest, APauseCallsTheScenesAdManagerWhenThereIsOne) {
    openHud();
    // The template carries its own AdsManager. Making it the current instance sends the ask to it,
    // and the log then shows "Pause" in place of the no-ad line.
    AdsManager::instance = hud->findChild("AdsManager")->getComponent<AdsManager>();
    ASSERT_TRUE(AdsManager::instance);
    manager->gamepause();
    world.runFrames(2);
    EXPECT_EQ(logged(kNoAd), 0);
    EXPECT_EQ(logged("Pause"), 1);
}

TEST_F(RunManagerTest, AClearOpensTheNextLevelsLockKey) {
    struct Case {
        int season, level;
        const char* key;
    };
    // The key is the season, then the level plus one, with nothing between them: season 1 and
    // level 2 give level13lock, season 3 and level 9 give level310lock.
    const Case cases[] = {
        {1, 2, "level13lock"},
        {2, 3, "level24lock"},
        {3, 9, "level310lock"},
        {0, 0, "level01lock"},  // keys never set read as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        world.scenes().loadNow("Level3");
        if (c.season) kv().setInt("season", c.season);
        if (c.level) kv().setInt("level", c.level);
        openHud();
        // Raised after openHud, because the HUD's start clears this flag.
        GameManager::LevelCleared = true;
        world.runFrames(2);
        EXPECT_EQ(kv().getInt(c.key), 1);
        EXPECT_EQ(manager->mylockname, c.key);
        EXPECT_TRUE(isOpen("LevelClearedMenu"));
        EXPECT_FALSE(isOpen("Canvas2/GamePlayMenu"));
        EXPECT_EQ(world.time().timeScale, GameManager::PausedTimeScale);
        EXPECT_EQ(logged("LevelCleared"), 1) << "logged once a clear, however many frames";
        EXPECT_EQ(kv().getInt("LevelClear"), 1);
        EXPECT_TRUE(Application::of(world).cursorVisible);
        EXPECT_FALSE(Application::of(world).cursorLocked);
        tr::log().clear();
        GameManager::LevelCleared = false;
        // The last case sets neither key and reads the zeros written here; without them it would
        // still see season 3 and level 9.
        kv().setInt("season", 0);
        kv().setInt("level", 0);
        world.destroy(hud);
        world.step();
    }
}

TEST_F(RunManagerTest, AClearRaisesTheClearedSceneMarkOnly) {
    struct Case {
        const char* scene;
        int before, after;
    };
    // The mark is the scene's build index less one: Level1 is at 2, Level5 at 6.
    const Case cases[] = {{"Level1", 0, 1}, {"Level5", 2, 5}, {"Level5", 5, 5}, {"Level3", 7, 7}};
    // The stored mark only grows. Level5 lifts 2 to 5, while Level3, whose own mark is 3, leaves a
    // stored 7 alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " from " + std::to_string(c.before));
        world.scenes().loadNow(c.scene);
        kv().setInt("levelscleared", c.before);
        openHud();
        GameManager::LevelCleared = true;
        world.runFrames(3);
        EXPECT_EQ(kv().getInt("levelscleared"), c.after);
        GameManager::LevelCleared = false;
    }
}

TEST_F(RunManagerTest, GameOverWinsOverAClearAndStopsTheCountdownOnce) {
    openHud();
    Timer_text::startnow = true;
    // Both flags are up before the next frame, so the panel that opens shows which one takes
    // precedence.
    GameManager::LevelCleared = true;
    GameManager::GameOver = true;
    world.runFrames(4);
    EXPECT_FALSE(Timer_text::startnow);
    EXPECT_TRUE(isOpen("GameOverMenu"));
    EXPECT_FALSE(isOpen("LevelClearedMenu"));
    EXPECT_EQ(logged("gameisover"), 1);
    EXPECT_EQ(kv().getInt("GameOver"), 1);
    // Season and level are unset here, so level01lock is the key a clear would have opened.
    EXPECT_EQ(kv().getInt("level01lock"), 0) << "a lost run opened a level";
    EXPECT_EQ(world.audio().volume, 0.0f);
    auto* controls = hud->findChild("Canvas2")->getComponent<CanvasGroup>();
    EXPECT_EQ(controls->alpha, 0.0f);
    EXPECT_FALSE(controls->interactable);
    EXPECT_FALSE(controls->blocksRaycasts);
}

TEST_F(RunManagerTest, TheStickButtonsSwapTheControls) {
    openHud();
    SceneObject* one = hud->findChild("Canvas2/Joystick");
    SceneObject* move = hud->findChild("Canvas2/MoveStick");
    SceneObject* look = hud->findChild("Canvas2/LookStick");
    ASSERT_TRUE(click("Canvas2/GamePlayMenu/OneStick"));
    // 1 stands for the single joystick and 0 for the move and look pair; the objects shown must
    // agree with the stored value.
    EXPECT_EQ(kv().getInt("controls"), 1);
    EXPECT_TRUE(one->activeSelf());
    EXPECT_FALSE(move->activeSelf());
    EXPECT_FALSE(look->activeSelf());
    ASSERT_TRUE(click("Canvas2/GamePlayMenu/TwoSticks"));
    EXPECT_EQ(kv().getInt("controls"), 0);
    EXPECT_FALSE(one->activeSelf());
    EXPECT_TRUE(move->activeSelf());
    EXPECT_TRUE(look->activeSelf());
}

TEST_F(RunManagerTest, TheEndPanelsButtonsLoadTheirScenes) {
    enum Outcome { Paused, Cleared, Lost };
    struct Case {
        const char* from;
        Outcome outcome;
        const char* button;
        const char* to;
        bool resumesTime = true;  // the missions list only loads: its menu starts time again
    };
    // Next goes by build order: Level3 at index 4 leads to Level4 at 5, and Level7 at 8 leads to
    // MenuRefueling at 9.
    const Case cases[] = {
        {"Level3", Cleared, "LevelClearedMenu/Next", "Level4"},
        {"Level7", Cleared, "LevelClearedMenu/Next", "MenuRefueling"},
        {"Level3", Cleared, "LevelClearedMenu/Missions", "MenuRefueling", false},
        {"Level3", Cleared, "LevelClearedMenu/MainMenu", "MainMenu"},
        {"Level3", Lost, "GameOverMenu/Restart", "Level3"},
        {"Level6", Paused, "PauseMenu/Restart", "Level6"},
        {"Level6", Paused, "PauseMenu/MainMenu", "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.button);
        world.scenes().loadNow(c.from);
        openHud();
        // One flag is up in each case, set after openHud so that the HUD's start cannot clear it.
        // The frames that follow let the manager open the matching panel before its button is
        // clicked.
        GameManager::GamePaused = c.outcome == Paused;
        GameManager::LevelCleared = c.outcome == Cleared;
        GameManager::GameOver = c.outcome == Lost;
        world.runFrames(2);
        ASSERT_TRUE(click(c.button)) << "the button is not there or does not respond";
        if (c.resumesTime) {
            EXPECT_FALSE(GameManager::LevelCleared);
            EXPECT_FALSE(GameManager::GamePaused);
            EXPECT_EQ(world.time().timeScale, 1.0f);
        }
        // A restart waits a second before it loads; the others load at once.
        EXPECT_TRUE(stepUntilScene(c.to, 90)) << "now in " << world.scenes().activeName();
        // Neither the statics nor the time scale belongs to the scene, and the missions case
        // leaves time paused.
        GameManager::resetStatics();
        world.time().setTimeScale(1);
    }
}

TEST_F(RunManagerTest, TheTenthLevelOpensTheNextSeason) {
    struct Case {
        int level, season;
        int levelAfter, seasonAfter, lock2, lock3;
    };
    // From level 10 on, Next returns to level 1, moves to the next season and opens that season's
    // lock. Level 9 is left as it is, and season 3 is the last: it stays 3 and opens no lock.
    const Case cases[] = {
        {9, 1, 9, 1, 0, 0},  {10, 1, 1, 2, 1, 0}, {12, 1, 1, 2, 1, 0},
        {10, 2, 1, 3, 0, 1}, {10, 3, 1, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " season " + std::to_string(c.season));
        world.scenes().loadNow("Level2");
        kv().setInt("level", c.level);
        kv().setInt("season", c.season);
        // Locks opened by earlier cases stay in the store; the case from season 2 expects
        // season2lock to be 0 after others have set it.
        kv().setInt("season2lock", 0);
        kv().setInt("season3lock", 0);
        openHud();
        menus->Next(menu("LevelClearedMenu"));
        EXPECT_EQ(kv().getInt("level"), c.levelAfter);
        EXPECT_EQ(kv().getInt("season"), c.seasonAfter);
        EXPECT_EQ(kv().getInt("season2lock"), c.lock2);
        EXPECT_EQ(kv().getInt("season3lock"), c.lock3);
        // The scene loaded follows the build order, whatever the season and level keys say.
        EXPECT_TRUE(stepUntilScene("Level3"));
    }
}

TEST_F(RunManagerTest, TheMenuSoundComesBackOnlyWhenItWasOn) {
    for (int vol : {0, 1}) {
        SCOPED_TRACE(vol);
        openHud();
        kv().setInt("vol", vol);
        // Silenced first, so a volume of 1 afterwards can only come from the call. The link is
        // opened in both cases.
        world.audio().volume = 0;
        menus->Similar(nullptr);
        EXPECT_EQ(world.audio().volume, vol == 1 ? 1.0f : 0.0f);
        EXPECT_EQ(Application::of(world).openedLinks().back(), currentSettings().otherGameLink);
        world.destroy(hud);
        world.step();
    }
}

TEST_F(RunManagerTest, TheSecondLevelLeavesItsControlsToTheChase) {
    // The thief chase keeps the HUD down through its opening talk.
    world.scenes().loadNow("Level2");
    // Not openHud, which steps two frames: the canvases have to be down before the HUD's first
    // frame, as that is when its start would show them in other levels.
    hud = world.instantiate(*hudTemplate);
    hud->findChild("Canvas1")->setActive(false);
    auto* controls = hud->findChild("Canvas2")->getComponent<CanvasGroup>();
    controls->alpha = 0;
    world.step();
    EXPECT_FALSE(hud->findChild("Canvas1")->activeSelf());
    EXPECT_EQ(controls->alpha, 0.0f);
}

TEST_F(RunManagerTest, AButtonPassingSomethingThatIsNoPanelIsOneLine) {
    openHud();
    SceneObject* hudCanvas = hud->findChild("Canvas1");
    // Calls Resume by type and method name with an object that has no Menu. The bad argument costs
    // one log line, and the call still counts as made.
    ASSERT_TRUE(callOperation(*hud, "gamplaymanager", "Resume", Value{Ref<SceneObject>(hudCanvas)},
                              "test"));
    EXPECT_EQ(logged("'/DeliveryLevelHud/Canvas1' is not a panel"), 1);
    EXPECT_TRUE(isOpen("Canvas2/GamePlayMenu")) << "the resume itself was lost";
}

}  // namespace
}  // namespace tr::game::test
