// The level timer, delivery checkpoints and their bookkeeping, and the level starter.

#include <fmt/format.h>

#include "level/check_point.h"
#include "level/level_starter.h"
#include "level_fixture.h"

namespace tr::game::test {
namespace {

// Checks the level timer from its text format to its time-out, then delivery checkpoints, then the
// level starter. Timer tests set the remaining time, start the timer through gc and run the world
// to either side of a limit. Checkpoint tests follow a chain: the horse enters, the checkpoint's
// event removes it from the controller's list, and the emptied list clears the level. Mode matters
// for a time-out: mode 1 ends in the game-over menu, while mode 3 calls a mission hook and leaves
// the timer ready for another go.
TEST(TimerDisplay, MinutesAndRoundedSeconds) {
    // Halves round to the even second: 65.5 becomes 66 but 64.5 becomes 64. Rounding carries into
    // the minutes, so 59.6 shows 01:00 and 119.5 shows 02:00. Minutes never turn into hours: 6000
    // s is 100:00.
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {
        {65.5f, "01:06"}, {64.5f, "01:04"}, {59.6f, "01:00"}, {0.4f, "00:00"},
        {6000, "100:00"}, {240, "04:00"},   {9.5f, "00:10"},  {119.5f, "02:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeController::format(c.seconds), c.shown) << c.seconds;
}

class TimerTest : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        startRun(1, 0);
        level()->skipButton();
        // Belongs to the run started here. A test that calls startRun() again must fetch the timer
        // again.
        timer = TimeController::instance.get();
    }
    // Replaces the level's own time before starting. Use gc->startTimer() alone to go on from the
    // time that is left.
    void startWith(float seconds) {
        timer->totalTime = seconds;
        gc->startTimer();
    }
    // An exact match with full red, so any other colour counts as not red.
    bool red() const { return timer->timerText->color == Color{1, 0, 0, 1}; }
    TimeController* timer = nullptr;
};

TEST_F(TimerTest, CountsDownOnTheDisplay) {
    startWith(100);
    run(10);
    // The tolerance allows for time advancing in whole frames.
    EXPECT_NEAR(timer->totalTime, 90, 0.05);
    EXPECT_EQ(timerText(), "01:30");
    EXPECT_FALSE(red());
}

TEST_F(TimerTest, BlinksRedEveryHalfSecondInTheLastTenSeconds) {
    startWith(8);
    world.step();
    world.step();
    EXPECT_TRUE(red()) << "under 10 s the blink starts at once";
    std::vector<bool> phases;
    // Each sample comes half a second after the last, so the colour must flip every time. The six
    // take 3 s of the 8, which keeps the time-out away.
    for (int i = 0; i < 6; ++i) {
        run(0.5);
        phases.push_back(red());
    }
    EXPECT_EQ(phases, (std::vector<bool>{false, true, false, true, false, true}));
}

TEST_F(TimerTest, TimesOutOnceInASimulationLevel) {
    startWith(11);
    run(12);
    EXPECT_EQ(count("GameOverMenu"), 1);
    EXPECT_EQ(message(), "Time Overed!");
    EXPECT_EQ(heard("fail"), 1);
    EXPECT_TRUE(timer->gameOverCalled);
    EXPECT_FALSE(timer->startTimer);
    EXPECT_EQ(timerText(), "00:00") << "the display keeps its last value that was not negative";
    gc->ResumeGame();  // even with time running again, the timer does not fail a second time
    // Switched on by hand, so that the missing second menu cannot be put down to a stopped timer.
    timer->startTimer = true;
    run(1);
    EXPECT_EQ(count("GameOverMenu"), 1);
    run(3);
    EXPECT_EQ(message(), "") << "the message hides 3 s later, behind the menu";
}

TEST_F(TimerTest, ATimerThatStartsBlinkingAtZeroFailsOneFrameLater) {
    // So little time is left that it runs out as counting begins, which makes the blink and the
    // time-out due together. The blink takes the first frame and the failure the second.
    startWith(0.01f);
    world.step();
    EXPECT_TRUE(timer->isInvoking("turnon"));
    EXPECT_FALSE(timer->gameOverCalled) << "the frame the blink starts never fails the level";
    world.step();
    EXPECT_TRUE(timer->gameOverCalled);
    EXPECT_EQ(count("GameOverMenu"), 1);
    EXPECT_EQ(timerText(), "00:00");
}

TEST_F(TimerTest, FreeRoamTimeOutFailsTheMissionAndReArms) {
    startRun(3, 0);
    // The second startRun() replaced the run from SetUp(), and its timer with it.
    timer = TimeController::instance.get();
    int missionFails = 0;
    // The hook holds a reference to a local counter, so it must not be called once this test has
    // returned.
    LevelLinks::missionLevelFail = [&] { ++missionFails; };
    startWith(3);
    run(4);
    EXPECT_EQ(missionFails, 1);
    EXPECT_EQ(count("GameOverMenu"), 0);
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_FALSE(timer->startTimer);
    // Cleared again, unlike after a time-out in mode 1. This is what lets the second timer below
    // fail the mission a second time.
    EXPECT_FALSE(timer->gameOverCalled);
    EXPECT_FALSE(red());
    startWith(5);  // the next mission's timer blinks again
    world.step();
    world.step();
    EXPECT_TRUE(red());
    run(6);
    EXPECT_EQ(missionFails, 2);
}

TEST_F(TimerTest, HidingTheDisplayPausesItAndShowingItResetsTheBlink) {
    startWith(12);
    run(3);  // 9 s left, blinking
    level()->stopTimer();
    const float left = timer->totalTime;
    run(5);
    EXPECT_FLOAT_EQ(timer->totalTime, left);
    // Not startWith(), which would overwrite the 9 s still left.
    gc->startTimer();
    world.step();
    EXPECT_FALSE(red()) << "shown again, the display is black";
    EXPECT_TRUE(timer->isInvoking("turnon")) << "and the last-seconds blink starts afresh";
}

TEST_F(TimerTest, ClearingTheLevelStopsTheTimer) {
    startWith(50);
    gc->LevelClear(0);
    EXPECT_FALSE(timer->startTimer);
}

// --- checkpoints ---

class CheckPointTest : public LevelTest {
  protected:
    // Two checkpoints sit under one controller, and each one's event hands its own object to the
    // controller for removal. The handlers are named by strings, so renaming a method means
    // changing the string here too.
    void SetUp() override {
        LevelTest::SetUp();
        startRun(1, 0);
        level()->skipButton();
        SceneObject* list = world.createObject("Deliveries");
        controller = list->addComponent<CheckPointController>();
        for (const char* name : {"A", "B"}) {
            SceneObject* cp = world.createObject(name, list);
            auto* c = cp->addComponent<CheckPoint>();
            c->waypointEvent.add(list, "deleteCheckPOintAndCheckLevelClear", Ref<SceneObject>(cp));
            checkpoints.push_back(c);
            // Being a child of the list object is not enough for these tests: removal is checked
            // against CheckPointList.
            controller->CheckPointList.emplace_back(cp);
        }
        // The 1 is passed on to onLevelClear, and the tests wait 1.1 s before they look for the
        // cleared menu.
        controller->eventToInvokeWhenListIsEmpty.add(&level()->object(), "onLevelClear", 1);
    }
    CheckPointController* controller = nullptr;
    std::vector<CheckPoint*> checkpoints;
};

TEST_F(CheckPointTest, EachCheckpointCountsOnceAndTheLastClearsTheLevel) {
    checkpoints[0]->entered(*gc->Horse);
    EXPECT_EQ(message(), "Good! Deliver the remaining packages");
    EXPECT_EQ(controller->CheckPointList.size(), 1u);
    // Long enough for the first message to go, so that a repeated entry would show up as new text.
    run(2.6);
    EXPECT_EQ(message(), "");
    checkpoints[0]->entered(*gc->Horse);  // a second entry is ignored
    EXPECT_EQ(message(), "");
    EXPECT_EQ(controller->CheckPointList.size(), 1u);
    // The rider must not use up the checkpoint either: the horse's entry right after still counts.
    checkpoints[1]->entered(*gc->rider);  // so is anything but the horse
    EXPECT_EQ(controller->CheckPointList.size(), 1u);
    checkpoints[1]->entered(*gc->Horse);
    EXPECT_TRUE(controller->called);
    run(1.1);
    EXPECT_EQ(count("LevelClearedMenu"), 1);
}

TEST_F(CheckPointTest, RemovingTheLastCheckpointTwiceRunsTheEmptyListEventOnce) {
    SceneObject* a = &checkpoints[0]->object();
    SceneObject* b = &checkpoints[1]->object();
    controller->deleteCheckPOintAndCheckLevelClear(world.find("Deliveries"));  // not listed
    EXPECT_EQ(controller->CheckPointList.size(), 2u);
    controller->deleteCheckPOintAndCheckLevelClear(a);
    controller->deleteCheckPOintAndCheckLevelClear(b);
    // The list is already empty here. Running the event again would play the clear sound twice.
    controller->deleteCheckPOintAndCheckLevelClear(b);
    run(1.1);
    EXPECT_EQ(heard("clear"), 1);
    EXPECT_EQ(count("LevelClearedMenu"), 1);
}

TEST_F(CheckPointTest, TheHorseRidingIntoACheckpointTriggersIt) {
    SceneObject* a = &checkpoints[0]->object();
    a->transform().setPosition({60, 0, 0});
    a->addComponent<BoxCollider>()->isTrigger = true;
    // A frame passes with the horse still elsewhere, so moving it next is a real entry into the
    // trigger.
    world.step();
    gc->Horse->transform().setPosition({60, 0, 0});
    run(0.2);
    EXPECT_TRUE(checkpoints[0]->called);
    EXPECT_EQ(controller->CheckPointList.size(), 1u);
}

TEST_F(CheckPointTest, ALevelStarterPlaysItsSequenceThenPlacesTheHorse) {
    SceneObject* root = world.createObject("Starter");
    SceneObject* sequence = world.createObject("Sequence", root);
    sequence->setActive(false);
    SceneObject* spot = world.createObject("Spot", root);
    spot->transform().setPosition({40, 0, 5});
    // The gate stands outside the starter's root, so it stays when the starter removes that root.
    SceneObject* gate = world.createObject("Gate");
    gate->setActive(false);
    auto* starter = world.createObject("Volume", root)->addComponent<LevelStarter>();
    starter->TimeLine = sequence;
    starter->ItsParent = root;
    starter->teleportPoint = spot;
    starter->ThingsToEnable = {gate};
    starter->MessageToShow = "Ride to the ranch";
    starter->MessageToShowTime = 3;

    // The rider alone does not set off the sequence; only the horse does.
    starter->entered(*gc->rider);
    EXPECT_FALSE(sequence->activeSelf());
    starter->entered(*gc->Horse);
    EXPECT_TRUE(sequence->activeSelf());
    EXPECT_TRUE(gc->Horse->getComponent<RigidBody>()->isKinematic);
    // Called directly in place of waiting for the sequence. It gives the horse back to physics,
    // which was held kinematic since the entry.
    starter->startLevel();
    EXPECT_FALSE(gc->Horse->getComponent<RigidBody>()->isKinematic);
    EXPECT_EQ(gc->Horse->transform().position(), glm::vec3(40, 0, 5));
    EXPECT_EQ(message(), "Ride to the ranch");
    EXPECT_TRUE(gate->activeSelf());
    // The removal is looked for only after a frame has run.
    world.step();
    EXPECT_EQ(world.findPath("/Starter", true), nullptr) << "the starter removes itself";
}

}  // namespace
}  // namespace tr::game::test
