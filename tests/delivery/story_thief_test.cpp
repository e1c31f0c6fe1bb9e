// The thief chase: the robber's cut-scene, the chase with its countdown, the capture and the
// clear, and the run lost when the time runs out.

#include <glm/glm.hpp>

#include "delivery/chasers.h"
#include "story_fixture.h"

namespace tr::game::test {
namespace {

// A complete chase scene. The set-up ends with a step, so the level has already started when a
// test begins and its ten-second cut-scene is under way.
class ThiefTest : public StoryTest {
  protected:
    void SetUp() override {
        StoryTest::SetUp();
        mainGame = world.createObject("MainGame");
        // Player and HUD are children of the playable scene, which is off during the cut-scene.
        // The countdown on the HUD therefore cannot run before the chase begins.
        player = world.createObject(Plandiscussion::kHorseName, mainGame);
        SceneObject* hud = world.createObject("HUD", mainGame);
        countdown = hud->addComponent<Timer_text>();
        hud->addComponent<Text>();
        manager = world.createObject("GameManager");
        thiefCamera = world.createObject("TheifCamera");
        touch = world.createObject("TouchCanvas")->addComponent<CanvasGroup>();
        thief = world.createObject("Thief");
        // Far outside the two metres at which he is caught. The distance is watched from the
        // start, so a thief placed next to the player would be caught by the set-up's own step.
        thief->transform().setPosition({0, 0, 40});
        thiefAnimator = thief->addComponent<Animator>();
        chaser = thief->addComponent<Move>();
        // The qualifier is needed because the fixture's member called thief hides the class of the
        // same name.
        runner = thief->addComponent<game::thief>();
        hideout = world.createObject("Hideout");
        hideout->setTag("Destinatoin");
        hideoutBox = hideout->addComponent<BoxCollider>();
        hideoutBox->isTrigger = true;
        capture = world.createObject("Animation1");
        canvas = world.createObject("Canvas")->addComponent<Canvas>();
        cam = world.createObject("CaptureCamera");
        voice = world.createObject("Voice")->addComponent<AudioSource>();
        Typing* t = makeTypist(thiefCamera);

        SceneObject* o = world.createObject("TheifLevelManager");
        level = o->addComponent<TheifLevelManager>();
        level->MainGame = mainGame;
        level->TheifCamera = thiefCamera;
        level->TouchCanvas = &touch->object();
        level->gamemanger = manager;
        level->Thief = thief;
        level->texttype = t;
        level->target = player;
        level->Thieftrans = thief;
        level->Animation1 = capture;
        level->mycanvas = canvas;
        level->cam = cam;
        level->GaltrilianClip1 = "galtrilian";
        level->audioSource = &voice->object();
        // Every reference above must be in place before this step, since the level starts in it
        // and switches most of these objects at once.
        world.step();
    }

    SceneObject* mainGame = nullptr;
    SceneObject* player = nullptr;
    Timer_text* countdown = nullptr;
    SceneObject* manager = nullptr;
    SceneObject* thiefCamera = nullptr;
    CanvasGroup* touch = nullptr;
    SceneObject* thief = nullptr;
    Animator* thiefAnimator = nullptr;
    Move* chaser = nullptr;
    game::thief* runner = nullptr;
    SceneObject* hideout = nullptr;
    BoxCollider* hideoutBox = nullptr;
    SceneObject* capture = nullptr;
    Canvas* canvas = nullptr;
    SceneObject* cam = nullptr;
    AudioSource* voice = nullptr;
    TheifLevelManager* level = nullptr;
};

TEST_F(ThiefTest, TheRobbersCutSceneRunsTenSecondsThenTheChaseStarts) {
    EXPECT_FALSE(mainGame->activeSelf());
    EXPECT_FALSE(manager->activeSelf());
    EXPECT_TRUE(thiefCamera->activeSelf());
    EXPECT_FALSE(capture->activeSelf());
    EXPECT_FLOAT_EQ(touch->alpha, 0);
    EXPECT_FALSE(touch->interactable);
    EXPECT_EQ(Typing::mytext, TheifLevelManager::kIntroText);
    EXPECT_TRUE(world.audio().played("galtrilian"));
    EXPECT_FALSE(Timer_text::startnow);

    // The samples at about 9.9 s and 10.1 s lie on either side of the ten-second wait, so a start
    // that came too early or too late would fail.
    world.runSeconds(9.9);
    EXPECT_FALSE(Timer_text::startnow);
    EXPECT_FALSE(thiefAnimator->getBool("Run"));
    EXPECT_FALSE(chaser->enabled());
    EXPECT_FALSE(runner->enabled());
    world.runSeconds(0.2);
    EXPECT_TRUE(chaser->enabled());
    EXPECT_TRUE(runner->enabled());
    EXPECT_TRUE(Timer_text::startnow);
    // The countdown has already run for the tenth of a second since the chase began, so about
    // 359.9 is left. The tolerance covers that.
    EXPECT_NEAR(Timer_text::Timer_Value, 360, 0.2);
    EXPECT_TRUE(thiefAnimator->getBool("Run"));
    EXPECT_TRUE(mainGame->activeSelf());
    EXPECT_TRUE(manager->activeSelf());
    EXPECT_FALSE(thiefCamera->activeSelf());
    EXPECT_FLOAT_EQ(touch->alpha, 1);
    EXPECT_TRUE(touch->blocksRaycasts);
    EXPECT_TRUE(touch->interactable);
}

struct CatchCase {
    float gap;  // metres between the player and the thief
    bool caught;
};

class ThiefCatch : public ThiefTest, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(ThiefCatch, RidingWithinTwoMetresCatchesHimAndClearsTheLevelThreeSecondsLater) {
    // Takes the scene past the cut-scene, so the catch is tried during the running chase.
    world.runSeconds(10.1);
    // Measured from where he is now rather than from his starting place, because his scripts are
    // enabled by this time.
    player->transform().setPosition(thief->transform().position() +
                                    glm::vec3(GetParam().gap, 0, 0));
    world.step();
    EXPECT_NEAR(level->dist, GetParam().gap, 1e-4);
    if (!GetParam().caught) {
        EXPECT_TRUE(thief->activeSelf());
        EXPECT_FALSE(capture->activeSelf());
        // Longer than the three seconds between a capture and its clear, so a clear that was
        // merely pending would show up.
        world.runSeconds(4);
        EXPECT_FALSE(GameManager::LevelCleared);
        return;
    }
    EXPECT_TRUE(capture->activeSelf());
    EXPECT_FALSE(mainGame->activeSelf());
    EXPECT_FALSE(thiefCamera->activeSelf());
    EXPECT_FALSE(thief->activeSelf());
    EXPECT_FLOAT_EQ(touch->alpha, 0);
    // The canvas is handed to the capture camera, because the playable scene and the thief's
    // camera are both switched off by now.
    EXPECT_EQ(canvas->renderMode, Canvas::ScreenSpaceCamera);
    EXPECT_EQ(canvas->worldCamera.get(), cam);
    // Checks at 2.9 s and 3.1 s after the capture enclose the three-second wait.
    world.runSeconds(2.9);
    EXPECT_FALSE(GameManager::LevelCleared);
    world.runSeconds(0.2);
    EXPECT_TRUE(GameManager::LevelCleared);
    EXPECT_TRUE(manager->activeSelf());
}

// The limit itself is outside: a gap of 1.99 is a catch, exactly 2.0 is not.
INSTANTIATE_TEST_SUITE_P(Gaps, ThiefCatch,
                         ::testing::Values(CatchCase{1.0f, true}, CatchCase{1.99f, true},
                                           CatchCase{2.0f, false}, CatchCase{6.0f, false}));

TEST_F(ThiefTest, ThePlayerCloseDuringTheCutSceneCatchesHimAtOnce) {
    // The distance is watched from the start: standing next to him in the cut-scene counts.
    player->transform().setPosition(thief->transform().position());
    // The playable scene, and the player with it, is still inactive at this point, yet his
    // position counts.
    world.step();
    EXPECT_FALSE(thief->activeSelf());
    // The guard is spent, so the capture cannot be set off again in later frames.
    EXPECT_FALSE(level->once);
}

// About 0.1 s of the 360 has gone after the first run, and 359.5 s more leaves roughly 0.4 s. That
// rounds to "00:00" on the label while the run is not yet lost. The last 0.6 s takes the value
// below zero and ends it.
TEST_F(ThiefTest, TheChaseIsLostWhenThe360SecondsRunOut) {
    world.runSeconds(10.1);
    // The countdown under the playable scene runs from here.
    world.runSeconds(359.5);
    EXPECT_FALSE(GameManager::GameOver);
    EXPECT_EQ(countdown->getComponent<Text>()->text, "00:00");
    world.runSeconds(0.6);
    EXPECT_TRUE(GameManager::GameOver);
    EXPECT_FALSE(GameManager::LevelCleared);
}

TEST_F(ThiefTest, TheChaseIsLostWhenTheThiefReachesHisHideout) {
    world.runSeconds(10.1);
    runner->onTriggerEnter(*hideoutBox);
    world.step();
    EXPECT_TRUE(GameManager::GameOver);
    EXPECT_FALSE(GameManager::LevelCleared);
    // Gone, he can no longer be caught.
    player->transform().setPosition({0, 0, 40});
    // Four seconds outlast the wait between capture and clear, so a capture triggered by the
    // player's new position could not go unnoticed.
    world.runSeconds(4);
    EXPECT_FALSE(GameManager::LevelCleared);
    EXPECT_FALSE(capture->activeSelf());
}

// Starts the delayed clear without a capture. The whole test takes 3.1 s, well inside the
// ten-second cut-scene, so the start of the chase cannot be what switches the manager on.
TEST_F(ThiefTest, LevelclearAfterItsWaitDoesWhatLevelclearDoes) {
    manager->setActive(false);
    level->startLevelclear2();
    world.runSeconds(2.9);
    EXPECT_FALSE(GameManager::LevelCleared);
    world.runSeconds(0.2);
    EXPECT_TRUE(GameManager::LevelCleared);
    EXPECT_TRUE(manager->activeSelf());
}

}  // namespace
}  // namespace tr::game::test
