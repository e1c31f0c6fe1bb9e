// Building a level run from the player's choices, ending it, and moving on from it.

#include <fmt/format.h>

#include "level_fixture.h"

namespace tr::game::test {
namespace {

using GameControllerTest = LevelTest;

// --- building ---

struct BuildCase {
    // level counts from 0. The label shows one more, while the report keeps the number as it is:
    // level 3 reads "Lvl No. 4" and is sent as L_3.
    int mode, level;
    const char* built;   // name of the level template made; "" for none
    const char* label;   // the level label
    const char* report;  // the level-start analytics event
};

TEST_F(GameControllerTest, BuildsTheLevelOfTheChosenModeAndLevel) {
    const BuildCase cases[] = {
        {0, 3, "Level_0_0", "Lvl No. 4", "Mode0-L_3_S"},  // Training always builds its first
        {1, 0, "Level_1_0", "Lvl No. 1", "Mode1-L_0_S"},
        {1, 11, "Level_1_11", "Lvl No. 12", "Mode1-L_11_S"},
        {2, 0, "Level_2_0", "Lvl No. 1", "Mode2-L_0_S"},
        {3, 5, "Level_3_0", "Lvl No. 6", "Mode3-L_5_S"},  // Free roam has one template
        {4, 0, "Level_4_0", "Lvl No. 1", "Mode4-L_0_S"},
        {5, 0, "Level_5_0", "Lvl No. 1", "Mode5-L_0_S"},
        {7, 0, "", "Lvl No. 1", "Mode7-L_0_S"},  // an unknown mode builds nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("mode {} level {}", c.mode, c.level));
        // Earlier runs have reported too, so the list is emptied to leave just this run's start
        // event.
        analyticsSdk().reset();
        startRun(c.mode, c.level);
        if (*c.built) {
            ASSERT_NE(level(), nullptr);
            EXPECT_EQ(level()->object().name(), c.built);
        } else {
            // An unknown mode is not a refusal: no level is made, yet the label and the report
            // still appear, time runs and no error is logged.
            EXPECT_EQ(level(), nullptr);
        }
        EXPECT_EQ(gc->LvlText->text, c.label);
        EXPECT_EQ(analytics(), std::vector<std::string>{c.report});
        EXPECT_FALSE(gc->runRefused());
        EXPECT_EQ(world.time().timeScale, 1);
        EXPECT_FALSE(Constants::isGameOver);
        EXPECT_FALSE(Constants::inMainMenu);
    }
    EXPECT_EQ(errors(), 0) << errorText();
}

TEST_F(GameControllerTest, PlacesRiderAndHorseAtTheLevelsStartPoints) {
    startRun(1, 2);
    EXPECT_EQ(gc->rider->transform().position(), glm::vec3(12, 0, 0));
    EXPECT_EQ(gc->Horse->transform().position(), glm::vec3(14, 0, 0));
    // The chosen character picks the rider: with selectedCharacter at 1, a later test gets Rider1.
    EXPECT_EQ(gc->rider->name(), "Rider0");
    EXPECT_EQ(store->getInt("isFirstTime"), 1);
}

TEST_F(GameControllerTest, FreeRoamSpawnsAtOneOfItsSpawnPairs) {
    freeRoamSpawns = {0, 1, 2};
    startRun(3, 0);
    // The fixture puts the riders' spawns at 100 + n and the horses' at 200 + n. The pair is
    // picked at random, so n is read back from the rider, and the horse must agree: a rider at 102
    // needs a horse at 202.
    const float x = gc->rider->transform().position().x - 100;
    EXPECT_TRUE(x == 0 || x == 1 || x == 2) << x;
    EXPECT_EQ(gc->Horse->transform().position().x, 200 + x) << "horse and rider of one pair";
}

TEST_F(GameControllerTest, TunesTheHorseFromTheSavedStats) {
    // The saved stats and the choices must be in place before startRun, which reads them while it
    // builds the run.
    PlayerPrefsManager::setSelectedHorseSpeed(0.25f);
    PlayerPrefsManager::setSelectedHorseHealth(7);
    Constants::selectedHorse = 2;
    Constants::selectedCharacter = 1;
    startRun(1, 0);
    auto* horse = gc->Horse->getComponent<HorseController>();
    EXPECT_FLOAT_EQ(horse->speedSets[0].speeds[4].animationSpeed, 1.75f);
    EXPECT_FLOAT_EQ(horse->speedSets[0].speeds[3].animationSpeed, 1.0f) << "only the fifth entry";
    EXPECT_EQ(gc->Horse->getComponent<MaterialChanger>()->current, 2);
    EXPECT_EQ(gc->rider->name(), "Rider1");
    // The level replaces the saved health with its own before the first frame.
    EXPECT_EQ(gc->healthSlider->maxValue, 3);
    EXPECT_EQ(health(), 3);
}

TEST_F(GameControllerTest, HidesTheCallHorseButtonWhereTheLevelForbidsIt) {
    const struct {
        int mode, level;
        // Mode and level decide together: level 2 hides the button in mode 1 but not in mode 2.
        bool shown;
    } cases[] = {{0, 0, false}, {0, 1, true}, {1, 2, false}, {1, 8, false},
                 {1, 3, true},  {2, 2, true}, {2, 8, true}};
    for (const auto& c : cases) {
        startRun(c.mode, c.level);
        EXPECT_EQ(gc->CallButton->activeSelf(), c.shown) << c.mode << "/" << c.level;
    }
}

TEST_F(GameControllerTest, MakesAMessageBoxOnlyWhenThereIsNone) {
    startRun(1, 0);
    ASSERT_NE(MessageSyatem::instance.get(), nullptr);
    // The second run finds the box left by the first and must keep it instead of adding another.
    startRun(1, 1);
    EXPECT_EQ(world.findAllWithTag("MessageSystem").size(), 1u);
}

TEST_F(GameControllerTest, DestroysTheMenuMusic) {
    SceneObject* music = world.createObject("BGMusic");
    music->setTag("BGMusic");
    // The music is marked to survive scene loads, so a load alone would not remove it; the run has
    // to destroy it itself.
    music->dontDestroyOnLoad();
    startRun(1, 0);
    world.step();
    EXPECT_EQ(world.findWithTag("BGMusic"), nullptr);
}

// --- choices the run cannot be built from ---

TEST_F(GameControllerTest, RefusesARunItCannotBuild) {
    // Each row spoils one choice and keeps the others valid, so exactly one error is due, and line
    // is a piece of its text. Levels count from 0, which makes 12 the first number past a list of
    // 12.
    const struct {
        const char* what;
        int mode, level, cowboy;
        bool noSpawns;
        const char* line;
    } cases[] = {
        {"level past the list", 1, 12, 0, false, "mode 1 has no level 12 (it has 12 levels)"},
        {"negative level", 2, -1, 0, false, "mode 2 has no level -1"},
        {"cowboy past the list", 1, 0, 2, false,
         "cowboy 2 has no rider template (the scene has 2)"},
        {"negative cowboy", 0, 0, -1, false, "cowboy -1 has no rider template"},
        {"free roam without spawns", 3, 0, 0, true, "has no spawn points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log and the analytics are emptied for each row, so the one error and the absent
        // start event belong to this run alone.
        tr::log().clear();
        analyticsSdk().reset();
        freeRoamSpawns = c.noSpawns ? std::vector<int>{} : std::vector<int>{0};
        Constants::selectedCharacter = c.cowboy;
        startRun(c.mode, c.level);
        EXPECT_TRUE(gc->runRefused());
        EXPECT_EQ(errors(), 1) << errorText();
        EXPECT_NE(errorText().find(c.line), std::string::npos) << errorText();
        // The refusal has to last: after more frames time is still stopped, and the second error
        // count shows that no later frame logged anything further.
        run(2);
        EXPECT_EQ(world.time().timeScale, 0) << "time must stay stopped";
        EXPECT_EQ(count("GameOverMenu"), 1);
        EXPECT_EQ(level(), nullptr) << "no level may run";
        EXPECT_TRUE(analytics().empty()) << "a refused run is not reported as started";
        EXPECT_EQ(errors(), 1) << errorText();
    }
}

// --- ending ---

struct ClearCase {
    const char* what;
    int mode, level, unlockedBefore;
    int unlockedAfter;
    const char* panel;  // the new-mode panel shown; "" for none
};

// Mode 3, free roam, has no key here and falls to the default together with unknown modes.
const char* unlockedKey(int mode) {
    switch (mode) {
        case 0:
            return "UnlockedTrainingLevels";
        case 1:
            return "UnlockedSimulationLevels";
        case 2:
            return "UnlockedShootingLevels";
        case 4:
            return "UnlockedRacingLevels";
        case 5:
            return "UnlockedBountyLevels";
        default:
            return "UnlockedNothing";
    }
}

TEST_F(GameControllerTest, ClearingALevelPaysOpensTheNextAndAnnouncesANewMode) {
    // The last level's index is one less than the count: 12 simulation levels end at 11, so
    // clearing 11 leaves 11 as the highest open level. Elsewhere the next level opens only when
    // the highest open one is cleared, so clearing 1 with 3 open changes nothing.
    levelCounts = {{0, 1}, {1, 12}, {2, 7}, {4, 6}, {5, 5}};
    const ClearCase cases[] = {
        {"training, whatever was open", 0, 3, 1, 4, ""},
        {"simulation, the highest open level", 1, 3, 3, 4, "ShootingUnlockedPanel"},
        {"simulation, below the highest", 1, 1, 3, 3, ""},
        {"simulation, the last level", 1, 11, 11, 11, ""},
        {"shooting opens racing", 2, 3, 3, 4, "RacingUnlockedPanel"},
        {"shooting, the last level", 2, 6, 6, 6, ""},
        {"racing opens bounty", 4, 2, 2, 3, "BountyUnlockedPanel"},
        {"racing, the last level", 4, 5, 5, 5, ""},
        {"bounty", 5, 3, 3, 4, ""},
        {"bounty, the last level", 5, 4, 4, 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets an empty store, since the cash, the open levels and the flags for modes
        // already announced are all kept there.
        store = KeyValueStore::openInMemory();
        // The preferences work through a bare pointer, so they must be given the new store before
        // anything reads or writes them.
        PlayerPrefsManager::useStore(store.get());
        store->setInt(unlockedKey(c.mode), c.unlockedBefore);
        PlayerPrefsManager::setCash(50);
        startRun(c.mode, c.level);
        gc->LevelClear(120);
        world.step();
        EXPECT_EQ(store->getInt(unlockedKey(c.mode)), c.unlockedAfter);
        // The reward is added to what was there: 50 + 120.
        EXPECT_EQ(PlayerPrefsManager::getCash(), 170);
        EXPECT_EQ(world.time().timeScale, 0);
        EXPECT_TRUE(Constants::isGameOver);
        EXPECT_EQ(count("LevelClearedMenu"), 1);
        // All three panels are counted in each row, so a wrong one shows up as well. An empty name
        // matches none of them and expects 0 for each.
        for (const char* p :
             {"ShootingUnlockedPanel", "RacingUnlockedPanel", "BountyUnlockedPanel"})
            EXPECT_EQ(count(p), std::string(p) == c.panel ? 1 : 0) << p;
        // The start event ending in _S comes earlier in the list, so the last entry is the one for
        // the clear, ending in _C. A lost run ends in _F.
        EXPECT_EQ(analytics().back(), fmt::format("Mode{}-L_{}_C", c.mode, c.level));
        EXPECT_EQ(store->getInt("LvlCompleteAdCallDB"), 1) << "an interstitial is asked for";
        EXPECT_EQ(store->getString("AdLocation"), "LevelClear");
    }
}

TEST_F(GameControllerTest, ANewModeIsAnnouncedOnce) {
    store->setInt("UnlockedSimulationLevels", 3);
    startRun(1, 3);
    gc->LevelClear(0);
    EXPECT_EQ(count("ShootingUnlockedPanel"), 1);
    // This flag records that the announcement was made, apart from the number of open levels.
    EXPECT_EQ(store->getInt("getUnlockedSimulationLevels"), 1);
    startRun(1, 4);
    gc->LevelClear(0);
    EXPECT_EQ(count("ShootingUnlockedPanel"), 0) << "level 4 opens 5 and announces nothing";
    EXPECT_EQ(store->getInt("UnlockedSimulationLevels"), 5);
    // Putting the count back to 3 makes level 3 the highest open one again, as in the first run.
    // Only the stored flag can now hold the panel back.
    store->setInt("UnlockedSimulationLevels", 3);
    startRun(1, 3);
    gc->LevelClear(0);
    EXPECT_EQ(count("ShootingUnlockedPanel"), 0) << "replaying level 3 announces nothing again";
}

TEST_F(GameControllerTest, TrainingClearSetsItsFlagAndFreeRoamClearOnlyPays) {
    startRun(0, 0);
    gc->LevelClear(0);
    EXPECT_EQ(store->getInt("getUnlockedTrainingLevels"), 1);
    startRun(3, 0);
    gc->LevelClear(75);
    EXPECT_EQ(PlayerPrefsManager::getCash(), 75);
    for (int mode : {0, 1, 2, 4, 5})
        EXPECT_EQ(store->getInt(unlockedKey(mode)), mode == 0 ? 4 : 0) << mode;
}

TEST_F(GameControllerTest, GameOverStopsTimeAndCostsNothing) {
    PlayerPrefsManager::setCash(30);
    store->setInt("UnlockedSimulationLevels", 2);
    startRun(1, 2);
    // The horse is switched on first, so finding it inactive later is the work of GameOver.
    gc->Horse->setActive(true);
    gc->invoke("GameOver", 5);  // a pending call of the controller is cancelled
    // GameOver is called directly, and the call still pending for 5 s later must go with it, or
    // the run would end a second time.
    gc->GameOver();
    world.step();
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_TRUE(Constants::isGameOver);
    EXPECT_FALSE(gc->Horse->activeSelf());
    EXPECT_EQ(count("GameOverMenu"), 1);
    EXPECT_FALSE(gc->isInvoking("GameOver"));
    EXPECT_EQ(analytics().back(), "Mode1-L_2_F");
    EXPECT_EQ(store->getInt("LvlFailedAdCallDB"), 1);
    EXPECT_EQ(store->getInt("MRECAdCallDBShow"), 1);
    EXPECT_EQ(PlayerPrefsManager::getCash(), 30);
    EXPECT_EQ(store->getInt("UnlockedSimulationLevels"), 2);
}

TEST_F(GameControllerTest, CashChangesHaveNoLowerBound) {
    startRun(1, 0);
    PlayerPrefsManager::setCash(300);
    gc->DeductCash(500);
    // 300 - 500 goes through in full, and the debt counts against later income: -200 + 250 leaves
    // 50.
    EXPECT_EQ(PlayerPrefsManager::getCash(), -200);
    gc->AddCash(250);
    EXPECT_EQ(PlayerPrefsManager::getCash(), 50);
}

// --- moving on ---

TEST_F(GameControllerTest, NextLevelMovesThroughTheModesInTheirOrder) {
    levelCounts = {{0, 1}, {1, 12}, {2, 7}, {4, 6}, {5, 5}};
    // After the last level of a mode play goes on in the order 0, 1, 2, 4, 5, 3, always at level
    // 0. Training has one level, so any level number there leads to mode 1. Free roam comes last
    // and never leaves its mode; its level number just goes up, from 7 to 8.
    const struct {
        int mode, level;
        int nextMode, nextLevel;
    } cases[] = {
        {0, 0, 1, 0}, {0, 3, 1, 0}, {1, 4, 1, 5}, {1, 11, 2, 0}, {2, 6, 4, 0},
        {4, 5, 5, 0}, {5, 4, 3, 0}, {3, 0, 3, 1}, {3, 7, 3, 8},  {5, 1, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("from mode {} level {}", c.mode, c.level));
        startRun(c.mode, c.level);
        gc->nextLevel();
        // The new choice is written during the call, before the scene reloads, because the next
        // controller builds its run from these two values.
        EXPECT_EQ(Constants::ModeNumber, c.nextMode);
        EXPECT_EQ(Constants::CurrentLevel, c.nextLevel);
        world.runFrames(4);  // the gameplay scene reloads
        ASSERT_NE(GameController::instance.get(), gc) << "the scene was not reloaded";
        // The old pointer belongs to the scene just left, so it is only compared above and is
        // replaced here before its next use.
        gc = GameController::instance.get();
        EXPECT_FALSE(gc->runRefused()) << errorText();
    }
}

TEST_F(GameControllerTest, PauseAndResume) {
    startRun(1, 0);
    gc->PauseGame();
    world.step();
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_EQ(count("PauseMenu"), 1);
    EXPECT_EQ(store->getInt("PauseAdCallDB"), 1);
    EXPECT_EQ(store->getString("AdLocation"), "LevelPause");
    EXPECT_EQ(store->getInt("MRECAdCallDBShow"), 1);
    gc->ResumeGame();
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_EQ(store->getInt("MRECAdCallDBHide"), 1);
    // Pausing and resuming each play the button sound once.
    EXPECT_EQ(heard("button"), 2);
}

TEST_F(GameControllerTest, MainMenuStartsTimeAndLoadsTheMenu) {
    startRun(1, 0);
    // GameOver stops time first, so the scale of 1 below can only come from MainMenu. It is
    // checked before the menu loads, which then starts with time running.
    gc->GameOver();
    gc->MainMenu();
    EXPECT_EQ(world.time().timeScale, 1);
    world.runFrames(4);
    EXPECT_EQ(world.scenes().activeName(), "MainMenu");
}

// --- shared services ---

TEST_F(GameControllerTest, RaceCountdownAndLapLabel) {
    // The hook changes the level while it is being built, so it must be set before startRun.
    levelSetup = [](int, int, LevelManager& m, SceneObject&) { m.racingLevelsLaps = 3; };
    startRun(4, 0);
    gc->startCountDownForRacingLevel(3);
    EXPECT_TRUE(gc->countDownPanel->activeSelf());
    // The lap label takes the place of the timer for a race.
    EXPECT_FALSE(gc->TimerText->activeSelf());
    EXPECT_TRUE(gc->LapText->activeSelf());
    Text* label = gc->LapText->child(0)->getComponent<Text>();
    EXPECT_EQ(label->text, "Lap 1/3");
    // The lap is given as the number to show, not as a step to add: 2 gives "Lap 2/3".
    gc->incrementLapAndCheckForPlayer(2);
    EXPECT_EQ(label->text, "Lap 2/3");
    bool raced = false;
    // With the level's own start actions removed, the end of the countdown is seen through
    // raceStarted and the link alone.
    level()->eventsToCallAtRaceStart.calls.clear();
    // The lambda writes to a local variable, so it may be called only while this test runs.
    LevelLinks::raceStartShowingPositions = [&] { raced = true; };
    gc->CountDownFinishedForRacingLevel();
    EXPECT_FALSE(gc->countDownPanel->activeSelf());
    EXPECT_TRUE(level()->raceStarted);
    EXPECT_TRUE(raced);
}

TEST_F(GameControllerTest, LapLabelChangesOnlyInRacingAndFreeRoam) {
    startRun(1, 0);
    gc->startCountDownForRacingLevel(2);
    gc->incrementLapAndCheckForPlayer(2);
    // The countdown sets the label in any of these modes, but in simulation a later lap does not
    // change it.
    EXPECT_EQ(gc->LapText->child(0)->getComponent<Text>()->text, "Lap 1/2");
    startRun(3, 0);
    gc->startCountDownForRacingLevel(4);
    gc->incrementLapAndCheckForPlayer(2);
    EXPECT_EQ(gc->LapText->child(0)->getComponent<Text>()->text, "Lap 1/4")
        << "no bet race runs, so nothing changes";
    // In free roam the bet race supplies the lap total, and its link returning a value is what
    // lets the label change: lap 3 of 4 gives "Lap 3/4".
    LevelLinks::betRaceLaps = [] { return std::optional<int>(4); };
    gc->incrementLapAndCheckForPlayer(3);
    EXPECT_EQ(gc->LapText->child(0)->getComponent<Text>()->text, "Lap 3/4");
}

TEST_F(GameControllerTest, RandomDestinationsAndItemDrops) {
    startRun(1, 0);
    SceneObject* a = world.createObject("GoalA");
    a->transform().setPosition({1, 0, 0});
    SceneObject* b = world.createObject("GoalB");
    b->transform().setPosition({2, 0, 0});
    gc->AiGoals = {a, b};
    std::set<float> seen;
    // The goals differ only in x, so the set of x values tells which ones were drawn. With an even
    // pick, 40 draws would miss one of the two about once in 550 billion runs.
    for (int i = 0; i < 40; ++i) seen.insert(gc->getRandomAiGoal().x);
    EXPECT_EQ(seen, (std::set<float>{1, 2}));
    gc->AiGoals.clear();
    // With no goals listed the controller's own position is returned and one error is logged, so a
    // caller still gets a usable point.
    EXPECT_EQ(gc->getRandomAiGoal(), gc->transform().position());
    EXPECT_EQ(errors(), 1);

    // With a single template in the list the drop is certain, so exactly one object and one sound
    // can be expected.
    gc->itemsToGiveOnAiDeadPrefabs = {world.findTemplate("HitEffect")};
    gc->instantiateItem(b);
    EXPECT_EQ(count("HitEffect"), 1);
    EXPECT_EQ(heard("checkpoint"), 1);
}

}  // namespace
}  // namespace tr::game::test
