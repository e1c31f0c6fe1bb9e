// The delivery countdown: its label, the "time started" notice, the blink of the last 30 s and
// the end of the run when the time is up.

#include "story_fixture.h"

namespace tr::game::test {
namespace {

struct DisplayCase {
    float seconds;
    const char* shown;
};

class CountdownDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(CountdownDisplay, ShowsMinutesAndSecondsTwoDigitsEach) {
    EXPECT_EQ(Timer_text::display(GetParam().seconds), GetParam().shown)
        << GetParam().seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(
    Times, CountdownDisplay,
    ::testing::Values(  // Each part is rounded to two digits on its own, so 59.9 s of a minute read
                        // "60".
        DisplayCase{180, "03:00"}, DisplayCase{479.9f, "07:60"}, DisplayCase{61.2f, "01:01"},
        DisplayCase{30, "00:30"}, DisplayCase{9.4f, "00:09"}, DisplayCase{9.5f, "00:10"},
        DisplayCase{0, "00:00"},
        // The frame that runs the time out overshoots; the label stops at zero.
        DisplayCase{-0.01f, "00:00"}));

class CountdownTest : public StoryTest {
  protected:
    void build() {
        notice = makePanel("Time_start");
        SceneObject* o = world.createObject("Timer");
        label = o->addComponent<Text>();
        countdown = o->addComponent<Timer_text>();
        countdown->Time_start = notice;
        world.step();
    }
    Menu* notice = nullptr;
    Text* label = nullptr;
    Timer_text* countdown = nullptr;
};

TEST_F(CountdownTest, StandsStillUntilStartedThenCountsDownOnTheLabel) {
    build();
    Timer_text::Timer_Value = 180;
    world.runSeconds(2);
    EXPECT_FLOAT_EQ(Timer_text::Timer_Value, 180);
    EXPECT_FALSE(isOpen(*notice));

    Timer_text::startnow = true;
    world.step();
    EXPECT_TRUE(isOpen(*notice));
    world.runSeconds(10);
    EXPECT_NEAR(Timer_text::Timer_Value, 170, 0.05);
    EXPECT_EQ(label->text, "02:50");
    EXPECT_FLOAT_EQ(countdown->min, 2);
    EXPECT_NEAR(countdown->sec, 50, 0.05);
    // The notice closed 3 s after the start.
    EXPECT_FALSE(isOpen(*notice));
}

TEST_F(CountdownTest, BlinksRedAndWhiteEveryHalfSecondThroughTheLast30Seconds) {
    build();
    Timer_text::Timer_Value = 31;
    Timer_text::startnow = true;
    world.runSeconds(0.9);
    EXPECT_FALSE(countdown->isInvoking("turnon"));
    EXPECT_EQ(label->color, (Color{1, 1, 1, 1}));

    // Samples a quarter of a period into each half second from the first call on.
    world.runSeconds(0.1 + 2.0 / 60);
    ASSERT_TRUE(countdown->isInvoking("turnon"));
    std::vector<bool> red;
    for (int i = 0; i < 6; ++i) {
        world.runSeconds(0.125);
        red.push_back(label->color == Color{1, 0, 0, 1});
        world.runSeconds(0.375);
    }
    EXPECT_EQ(red, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(CountdownTest, StartsBlinkingAtExactly30Seconds) {
    build();
    Timer_text::Timer_Value = 30;
    Timer_text::startnow = true;
    world.step();
    EXPECT_TRUE(countdown->isInvoking("turnon"));
    EXPECT_TRUE(countdown->colorblink);
}

TEST_F(CountdownTest, EndsTheRunOnceWhenTheTimeIsUp) {
    build();
    Timer_text::Timer_Value = 1;
    Timer_text::startnow = true;
    world.runSeconds(0.9);
    EXPECT_FALSE(GameManager::GameOver);
    world.runSeconds(0.2);
    EXPECT_TRUE(GameManager::GameOver);
    EXPECT_EQ(label->text, "00:00");
    // Raised once: a replay's menu that clears it sees it stay clear while this timer runs on.
    GameManager::GameOver = false;
    world.runSeconds(2);
    EXPECT_FALSE(GameManager::GameOver);
}

TEST_F(CountdownTest, AStoppedCountdownKeepsItsTimeAndEndsNothing) {
    build();
    Timer_text::Timer_Value = 5;
    Timer_text::startnow = true;
    world.runSeconds(1);
    Timer_text::startnow = false;
    const float left = Timer_text::Timer_Value;
    world.runSeconds(10);
    EXPECT_FLOAT_EQ(Timer_text::Timer_Value, left);
    EXPECT_FALSE(GameManager::GameOver);
}

}  // namespace
}  // namespace tr::game::test
