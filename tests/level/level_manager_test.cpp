// The level's own script: the level-number tables, the intro's end, completion and failure,
// the mid-level sequence and the entry points the template's objects call.

#include <fmt/format.h>

#include "level/level_tables.h"
#include "level_fixture.h"

namespace tr::game::test {
namespace {

// Runs one Simulation level under a chosen level number, since the number decides what the script
// does. Unlike HorseTest, startLevel() leaves the intro alone: tests that need play to begin call
// skipButton() themselves, except where the number ends the intro at once. Tests of delays look
// just before and just after the expected moment, which pins the delay to a narrow window.
class LevelManagerTest : public LevelTest {
  protected:
    // A Simulation run of a level with this number; `more` adjusts the level further.
    void startLevel(int number, std::function<void(LevelManager&, SceneObject&)> more = {}) {
        // Captured by value, because the hook is called during the load and again at later loads.
        // The number is set first, so `more` sees it and may change it.
        levelSetup = [=](int, int, LevelManager& m, SceneObject& root) {
            m.levelNumber = number;
            // `more` is empty by default, and calling an empty std::function would throw.
            if (more) more(m, root);
        };
        startRun(1, 0);
    }
    // Reads the current instance at the time of the call, so it follows a reload of the scene.
    TimeController* timer() const { return TimeController::instance.get(); }
};

// Every level number of the tables, with what the level does when its intro ends.
TEST_F(LevelManagerTest, IntroEndAndTimeLimitByLevelNumber) {
    // Two rows as examples: level 4 plays its intro, and skipping it starts a 240 s timer with the
    // horse shown; level 9 has ended its intro by the first frame, runs a 120 s timer and keeps
    // the horse hidden.
    const struct {
        int number;
        bool skippedAtStart;  // the intro ends before the first frame
        float limit;          // 0: no timer starts
        bool timerHidden;
        bool horseShown;
    } cases[] = {
        {0, true, 0, true, false},     {1, false, 0, false, true},
        {4, false, 240, false, true},  {5, false, 120, false, true},
        {8, false, 180, false, true},  {9, true, 120, false, false},
        {10, false, 200, false, true}, {11, true, 0, false, true},
        {12, false, 210, false, true}, {13, false, 280, false, true},
        {14, false, 270, false, true}, {16, false, 300, false, false},
        {17, false, 270, false, true}, {18, true, 400, false, true},
        {19, false, 330, false, true}, {20, false, 270, false, true},
        {21, false, 150, false, true}, {22, false, 200, false, true},
        {23, false, 240, false, true}, {25, false, 300, false, true},
        {27, true, 0, false, true},    {32, true, 0, false, true},
        {33, true, 0, false, true},    {37, true, 0, false, true},
        {38, true, 180, false, true},  {39, false, 0, false, true},
        {200, true, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("level {}", c.number));
        // Loads the scene anew, so the timer, the HUD and the horse start from their initial state
        // in each case.
        startLevel(c.number);
        // Where the intro has already ended, the checks below run without a call to skipButton().
        if (!c.skippedAtStart) {
            EXPECT_TRUE(shown("/Level_1_0/Intro")) << "the intro plays";
            EXPECT_FALSE(gc->rider->activeSelf());
            level()->skipButton();
        }
        EXPECT_FALSE(shown("/Level_1_0/Intro"));
        EXPECT_TRUE(gc->rider->activeSelf());
        EXPECT_TRUE(shown("/HUD/Controls"));
        EXPECT_EQ(gc->Horse->activeSelf(), c.horseShown);
        EXPECT_EQ(timer()->startTimer, c.limit > 0);
        // Without a limit the total stays at its initial 240. Level 4 has that same number as its
        // limit, so the check of startTimer above is what tells the two apart.
        EXPECT_NEAR(timer()->totalTime, c.limit > 0 ? c.limit : 240.f, 0.05);  // one frame ran
        EXPECT_EQ(gc->TimerText->activeSelf(), !c.timerHidden);
        EXPECT_EQ(gc->playerCamersObj->transform().position(), gc->rider->transform().position());
    }
    // The log is cleared in SetUp() and not between cases, so this covers all the levels of the
    // table.
    EXPECT_EQ(errors(), 0) << errorText();
}

// Checks what happens at the start, without skipping the intro: the maximum goes to both the
// slider's range and its value, a listed object is hidden and a start event is called.
TEST_F(LevelManagerTest, StartEventsHealthAndHiddenObjects) {
    startLevel(100, [](LevelManager& m, SceneObject& root) {
        m.healthMaxValue = 6;
        SceneObject* gate = root.world().createDetached("Gate", &root);
        m.ThingsToDisableWhenStart = {gate};
        SceneObject* flag = root.world().createDetached("Flag", &root);
        flag->setActive(false);
        // The event names its target, the method and the argument, here SetActive(true) on the
        // hidden flag.
        m.eventsToCallAtStart.add(flag, "SetActive", true);
    });
    EXPECT_EQ(gc->healthSlider->maxValue, 6);
    EXPECT_EQ(health(), 6);
    EXPECT_FALSE(shown("/Level_1_0/Gate"));
    EXPECT_TRUE(shown("/Level_1_0/Flag"));
}

// No skipButton() here, as this level ends its own intro. The looks at 1.9 s and 2.1 s enclose the
// 2 s delay before the race start events.
TEST_F(LevelManagerTest, Level18SkipsItsIntroAndStartsTheHorsesTwoSecondsLater) {
    startLevel(18, [](LevelManager& m, SceneObject& root) {
        SceneObject* horses = root.world().createDetached("RunawayHorses", &root);
        horses->setActive(false);
        m.eventsToCallAtRaceStart.add(horses, "SetActive", true);
    });
    EXPECT_TRUE(timer()->startTimer);
    EXPECT_NEAR(timer()->totalTime, 400, 0.05);
    run(1.9);
    EXPECT_FALSE(shown("/Level_1_0/RunawayHorses"));
    run(0.2);
    EXPECT_TRUE(shown("/Level_1_0/RunawayHorses"));
    EXPECT_TRUE(level()->raceStarted);
}

TEST_F(LevelManagerTest, SkippingShowsTheMessageAndNarrowsTheMarkersHalfASecondLater) {
    startLevel(100, [](LevelManager& m, SceneObject&) {
        m.MessageToShow = "Deliver the package to Mr. Carter";
        m.MessageToShowTime = 4;
    });
    // A marker that belongs to neither the player's horse nor the HorseIndicator tag, so it is one
    // that the narrowing must hide.
    SceneObject* stranger = world.createObject("Stranger");
    stranger->addComponent<MinimapItem>();
    stranger->addComponent<OffscreenTarget>()->indicatorTag = "EnemyIndicator";
    // The horse gets the two marks that exempt it: playerHorse on the minimap item and
    // HorseIndicator on the offscreen target.
    gc->Horse->addComponent<MinimapItem>()->playerHorse = true;
    gc->Horse->addComponent<OffscreenTarget>()->indicatorTag = "HorseIndicator";
    level()->skipButton();
    EXPECT_EQ(message(), "Deliver the package to Mr. Carter");
    // Looks at 0.45 s and 0.55 s, either side of the half second.
    run(0.45);
    EXPECT_TRUE(stranger->getComponent<MinimapItem>()->shown);
    run(0.1);
    EXPECT_FALSE(stranger->getComponent<MinimapItem>()->shown);
    EXPECT_FALSE(stranger->getComponent<OffscreenTarget>()->shown);
    EXPECT_TRUE(gc->Horse->getComponent<MinimapItem>()->shown);
    EXPECT_TRUE(gc->Horse->getComponent<OffscreenTarget>()->shown);
    level()->showOtherIndicator();
    EXPECT_TRUE(stranger->getComponent<MinimapItem>()->shown);
    // Together with the 0.55 s above this passes the message's 4 s.
    run(4);
    EXPECT_EQ(message(), "");
}

// Level 8 as an example, with delay 2 and a message of 6 s: no menu at 1.9 s, the menu at 2.1 s,
// the message still up at 5.8 s and gone at 6.2 s.
TEST_F(LevelManagerTest, CompletionShowsTheLevelsMessageThenClears) {
    const struct {
        int number, delay;
        const char* text;  // "" for none
        float seconds;
    } cases[] = {
        {8, 2, "You delivered on time, Mr. Carter is very happy. Cash is added into your account.",
         6},
        {19, 1, "Well done, Mr. Carter is very happy. Reward is added into your account.", 5},
        {35, 1, "Good job cowboy! You bringed the criminal behind the bars", 5},
        {30, 4, "", 0},
        {0, 1, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("level {}", c.number));
        // The store lasts for the whole test, so without this reset the cash of earlier cases
        // would add up. The fixture's levels pay 100.
        PlayerPrefsManager::setCash(0);
        startLevel(c.number);
        level()->skipButton();
        run(0.2);
        level()->onLevelClear(c.delay);
        EXPECT_EQ(message(), c.text);
        EXPECT_EQ(heard("clear"), 1);
        run(c.delay - 0.1);
        EXPECT_EQ(count("LevelClearedMenu"), 0);
        run(0.2);
        EXPECT_EQ(count("LevelClearedMenu"), 1);
        EXPECT_EQ(PlayerPrefsManager::getCash(), 100);
        // Tests the first character, so an empty text skips the checks on hiding.
        if (*c.text) {
            run(c.seconds - c.delay - 0.3);
            EXPECT_EQ(message(), c.text) << "the message hides on its own time, in real time";
            run(0.4);
            EXPECT_EQ(message(), "");
        }
        // Keeps the count of "clear" at one for the next case.
        world.audio().heard.clear();
    }
}

// Tries four times: two plain clears, a racing clear with 500 and the L key. One menu and 100 in
// cash show that the first call won and the others paid nothing.
TEST_F(LevelManagerTest, TheClearIsHandedOverOncePerRun) {
    startLevel(100);
    level()->callLevelClear();
    level()->callLevelClear();
    level()->callLevelClearForRacingMode(500);
    world.input().setQaKeys(true);
    world.input().press("L");
    world.step();
    EXPECT_EQ(PlayerPrefsManager::getCash(), 100);
    EXPECT_EQ(count("LevelClearedMenu"), 1);
}

// Shows that the key works on a level that has not been cleared yet, which gives the key press in
// the test above its meaning.
TEST_F(LevelManagerTest, TheLKeyClearsTheLevel) {
    startLevel(100);
    world.input().setQaKeys(true);
    world.input().press("L");
    world.step();
    EXPECT_EQ(count("LevelClearedMenu"), 1);
    EXPECT_EQ(PlayerPrefsManager::getCash(), 100);
}

// Five targets leave the message empty and the sixth shows it. The menu follows 3 s later: absent
// at 2.9 s, there at 3.1 s.
TEST_F(LevelManagerTest, Level7ClearsOnItsSixthTarget) {
    startLevel(7);
    for (int i = 0; i < 5; ++i) level()->targetIncrementerForLvl7();
    world.step();
    EXPECT_EQ(message(), "");
    level()->targetIncrementerForLvl7();
    world.step();
    EXPECT_EQ(message(), "Congratz. You have completed the training of horse riding combat...");
    // After the sixth target the counter reads 110 rather than 6, and one more call brings neither
    // a second menu nor a second sound.
    EXPECT_EQ(level()->targetCounter, 110);
    level()->targetIncrementerForLvl7();  // a seventh hit changes nothing visible
    run(2.9);
    EXPECT_EQ(count("LevelClearedMenu"), 0);
    run(0.2);
    EXPECT_EQ(count("LevelClearedMenu"), 1);
    EXPECT_EQ(heard("clear"), 1);
}

// Level 8 starts a 180 s timer when its intro ends, so a stopped timer here is the work of the
// failure. The menu is absent at 1.4 s and there at 1.6 s.
TEST_F(LevelManagerTest, AScriptedFailureStopsTheTimerFirst) {
    startLevel(8);
    level()->skipButton();
    level()->callLevelFail(1.5f);
    run(1.4);
    EXPECT_EQ(count("GameOverMenu"), 0);
    run(0.2);
    EXPECT_EQ(count("GameOverMenu"), 1);
    EXPECT_FALSE(timer()->startTimer);
    level()->onLevelClear(1);  // a clear asked for behind the failed menu never comes
    // Three seconds are well past the 1 s the clear asked for.
    run(3);
    EXPECT_EQ(count("LevelClearedMenu"), 0);
}

TEST_F(LevelManagerTest, MidLevelSequence) {
    startLevel(13, [](LevelManager& m, SceneObject& root) {
        SceneObject* cutscene = root.world().createDetached("Cutscene", &root);
        cutscene->setActive(false);
        // The cutscene starts inactive, so seeing it active below means that showSecondTimeLine()
        // turned it on.
        m.TimeLine2 = cutscene;
    });
    level()->skipButton();
    world.step();  // the rider publishes himself before his first frame
    ASSERT_NE(PlayerController::instance.get(), nullptr);
    SceneObject* ui = PlayerController::instance->PlayerUI.get();
    // Hides two separate things, the tagged HUD parts and the rider's own PlayerUI; skipping the
    // cutscene has to bring both back.
    level()->showSecondTimeLine();
    EXPECT_TRUE(shown("/Level_1_0/Cutscene"));
    EXPECT_FALSE(shown("/HUD/Controls")) << "HUD menus (tag HudMenu) hide";
    EXPECT_FALSE(ui->activeSelf());
    level()->skipSecondTImeLine();
    EXPECT_FALSE(shown("/Level_1_0/Cutscene"));
    EXPECT_TRUE(shown("/HUD/Controls"));
    EXPECT_TRUE(ui->activeSelf());
    EXPECT_EQ(message(),
              "Mr. Vavezaz have a Gold gift for his friend so be carefull and you have to deliver "
              "it to him.");
    // The message stays for 6 s: still there at 5.9 s, gone at 6.1 s.
    run(5.9);
    EXPECT_NE(message(), "");
    run(0.2);
    EXPECT_EQ(message(), "");
}

TEST_F(LevelManagerTest, SmallEntryPoints) {
    startLevel(100, [](LevelManager& m, SceneObject& root) {
        SceneObject* cp = root.world().createDetached("Jail", &root);
        cp->setActive(false);
        m.checkPoint = cp;
        SceneObject* giver = root.world().createDetached("Giver", &root);
        giver->setActive(false);
        m.missionGivers = {giver};
    });
    // With no other setup the check point takes two calls: the first leaves it hidden, the second
    // shows it.
    level()->enableCheckPointAfterCatchingMultiplePrisoners();
    EXPECT_FALSE(shown("/Level_1_0/Jail"));
    level()->enableCheckPointAfterCatchingMultiplePrisoners();
    EXPECT_TRUE(shown("/Level_1_0/Jail"));

    std::vector<bool> tracker;
    // Refers to a local vector, which is fine because TearDown() resets the links before another
    // test can run.
    LevelLinks::raceTracker = [&](SceneObject& horse, bool on) {
        EXPECT_EQ(&horse, gc->Horse.get());
        tracker.push_back(on);
    };
    level()->enableAllMissionGivers();
    EXPECT_TRUE(shown("/Level_1_0/Giver"));
    // Enabling the mission givers switches the tracker off for the horse, with a single call.
    EXPECT_EQ(tracker, std::vector<bool>{false});
    level()->disableAllMissionGivers();
    EXPECT_FALSE(shown("/Level_1_0/Giver"));

    level()->hideHorseHealth();
    EXPECT_FALSE(shown("/HUD/HealthBar"));
    level()->showHorseHealth();
    EXPECT_TRUE(shown("/HUD/HealthBar"));
    level()->stopTimer();
    EXPECT_FALSE(gc->TimerText->activeSelf());
    level()->showHorseNow();
    EXPECT_TRUE(gc->Horse->activeSelf());

    // Called without a time, the message is gone after 3.1 s.
    level()->showMessage("Hold on");
    EXPECT_EQ(message(), "Hold on");
    run(3.1);
    EXPECT_EQ(message(), "");

    // Lasso is the one item the fixture puts in the rider's inventory.
    SceneObject* lasso = gc->rider->findChild("Lasso");
    level()->dropAllItems();
    // A frame passes before the rider's children are read again.
    world.step();
    EXPECT_TRUE(lasso == nullptr || gc->rider->findChild("Lasso") == nullptr);
    EXPECT_TRUE(gc->rider->getComponent<RiderInventory>()->items.empty());
}

// The tracker goes on for 11 and for 27 to 32. Levels 10 and 33 lie just outside those ranges and
// must leave the hook uncalled.
TEST_F(LevelManagerTest, TheRaceTrackerIsSwitchedOnInRacingLevels) {
    std::vector<int> on;
    LevelLinks::raceTracker = [&](SceneObject&, bool v) { on.push_back(v); };
    for (int number : {10, 11, 27, 32, 33}) {
        // The hook stays set across the reloads, so calls from the previous level have to be
        // dropped.
        on.clear();
        startLevel(number);
        // Expects exactly one call, with true stored as 1.
        EXPECT_EQ(on, (number == 11 || (number >= 27 && number <= 32)) ? std::vector<int>{1}
                                                                       : std::vector<int>{})
            << number;
    }
}

TEST_F(LevelManagerTest, TutorialHooks) {
    std::vector<std::string> asked;
    // The hooks are set before the level starts, so a request made during the load would be
    // recorded too. The strings keep the order and the arguments of the calls.
    LevelLinks::tutorialAfterLevelIntro = [&] { asked.push_back("intro"); };
    LevelLinks::tutorialDefenseButtons = [&](float d) {
        asked.push_back(fmt::format("defense {}", d));
    };
    LevelLinks::tutorialChangeWeapon = [&](float d) {
        asked.push_back(fmt::format("weapon {}", d));
    };
    LevelLinks::tutorialHorseSprint = [&](float d) {
        asked.push_back(fmt::format("sprint {}", d));
    };
    LevelLinks::tutorialEquipItem = [&](int v) { asked.push_back(fmt::format("item {}", v)); };
    startLevel(0);  // the training level ends its intro at once and asks nothing of it
    EXPECT_TRUE(asked.empty());
    level()->showDefenseTutorial();
    level()->showDefenseTutorial();  // once, until re-armed
    level()->defenseTutorial();
    level()->showDefenseTutorial();
    level()->showChangeWeaponTutorial();
    level()->showSprintTutorial();
    level()->equipItemTutorial(2);
    // The four defense calls give two entries: the repeated request adds nothing until the
    // tutorial is armed again. The weapon and sprint requests carry delays of 1.5 and 0.1.
    EXPECT_EQ(asked, (std::vector<std::string>{"defense 0", "defense 0", "weapon 1.5", "sprint 0.1",
                                               "item 2"}));
    startLevel(5);
    level()->skipButton();
    // Level 5 plays its intro, so skipping it asks for the tutorial, and that request comes last
    // in the list.
    EXPECT_EQ(asked.back(), "intro");
}

// Needs no scene, so it is a plain TEST on the table. A number without a message gives a result
// that tests as false.
TEST(LevelTables, ClearMessagesCoverTheirNumbers) {
    using level_tables::clearMessage;
    for (int n : {0, 18, 26, 27, 32, 38, 39, 200}) EXPECT_FALSE(clearMessage(n)) << n;
    for (int n = 1; n <= 25; ++n) {
        // 18 is the one gap in 1 to 25, and it is in the list of numbers without a message above.
        if (n != 18) {
            EXPECT_TRUE(clearMessage(n)) << n;
        }
    }
    for (int n = 33; n <= 37; ++n) EXPECT_TRUE(clearMessage(n)) << n;
    // Levels 17 and 23 share a text. Both lookups succeeded in the loop above, so their results
    // can be read here.
    EXPECT_EQ(clearMessage(17)->text, clearMessage(23)->text);
    EXPECT_EQ(clearMessage(10)->seconds, 7);
}

}  // namespace
}  // namespace tr::game::test
