// The delivery runs' small scene components: the chasers, the health bar and its shake tint,
// the self-hiding notice, tap to continue, the view shake, footsteps, the spool and the camera
// swing.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "delivery/chasers.h"
#include "delivery/scene_utilities.h"
#include "manager_fixture.h"
#include "platform/input.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigid_body.h"

namespace tr::game::test {
namespace {

using UtilitiesTest = DeliveryTest;

// The two objects are 40 m apart in z in each case, so the removal in the first row shows that z
// plays no part. There is no tolerance, so 3 and 3.0001 differ, while -0 and 0 compare as equal
// floats.
TEST_F(UtilitiesTest, MoveRemovesItselfOnlyWhereItsXMeetsTheTargetsExactly) {
    struct Case {
        float chaserX, targetX;
        bool removed;
    };
    const Case cases[] = {
        {3.0f, 3.0f, true},
        {3.0f, 3.0001f, false},
        {-0.0f, 0.0f, true},
        {12.5f, -12.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chaserX) + " vs " + std::to_string(c.targetX));
        SceneObject* target = world.createObject("Rider");
        target->transform().setPosition({c.targetX, 0, 40});
        SceneObject* chaser = node("Chaser");
        chaser->transform().setPosition({c.chaserX, 0, 0});
        chaser->addComponent<Move>()->player = target;
        world.activateBuilt(*chaser);
        // The Ref turns false once the object is gone, so the test can ask after the step without
        // touching the chaser's raw pointer.
        Ref<SceneObject> kept(chaser);
        world.step();
        EXPECT_EQ(!kept, c.removed);
        // A chaser that met its target is already gone, so only a survivor is destroyed here.
        if (kept) world.destroy(chaser);
        world.destroy(target);
        world.step();
    }
}

class ChaseTest : public DeliveryTest {
  protected:
    // The navigation mesh is built here because the thief's agent needs a walkable surface when a
    // test activates it. If the build fails, the assertion in SetUp keeps the test body from
    // running.
    void SetUp() override {
        DeliveryTest::SetUp();
        SceneObject* ground = world.createObject("Ground");
        ground->addComponent<NavMeshSurface>()->size = {120, 0, 120};
        ASSERT_TRUE(world.getOrAddSystem<Navigation>().build());
    }
    // Position, speed and target are all set before activation, so the thief's first frame already
    // has a place to start from and someone to run to.
    SceneObject* makeThief(const glm::vec3& at, SceneObject* target) {
        SceneObject* o = node("Thief");
        o->transform().setPosition(at);
        auto* agent = o->addComponent<NavMeshAgent>();
        agent->speed = 8;
        auto* t = o->addComponent<thief>();
        t->player = target;
        world.activateBuilt(*o);
        return o;
    }
};

TEST_F(ChaseTest, TheThiefStandsForGoodOnceWithinFiveMetres) {
    SceneObject* target = world.createObject("Rider");
    target->transform().setPosition({0, 0, 30});
    SceneObject* runner = makeThief({0, 0, 0}, target);
    auto* t = runner->getComponent<thief>();
    // The limit keeps a thief that never stops from hanging the test. It has 25 m to cover before
    // it is within five metres, about 3 s at 8 m a second, while 600 frames last 10 s.
    for (int i = 0; i < 600 && !t->stop; ++i) world.step();
    ASSERT_TRUE(t->stop) << "the thief never came near its target";
    const float gap = glm::distance(runner->transform().position(), glm::vec3(0, 0, 30));
    // The two bounds leave room for where the thief comes to rest: up to half a metre beyond
    // StandDistance, and no nearer than 2 m.
    EXPECT_LT(gap, thief::StandDistance + 0.5f);
    EXPECT_GT(gap, 2.0f) << "the thief ran on to its target instead of standing";

    // The target rides away: the thief stays where it stopped.
    target->transform().setPosition({0, 0, -40});
    const glm::vec3 stood = runner->transform().position();
    world.runSeconds(3);
    // The target is now about 65 m away, so a stop judged afresh from the distance would have been
    // lifted. Three seconds at 8 m a second would carry the thief some 24 m, far more than the
    // 0.05 m allowed.
    EXPECT_TRUE(t->stop);
    EXPECT_LT(glm::distance(runner->transform().position(), stood), 0.05f);
}

TEST_F(ChaseTest, ReachingTheDestinationEndsTheRunAndRemovesTheThief) {
    SceneObject* target = world.createObject("Rider");
    target->transform().setPosition({0, 0, 30});
    SceneObject* runner = makeThief({0, 0, 0}, target);
    Ref<SceneObject> kept(runner);
    SceneObject* elsewhere = world.createObject("Fence");
    elsewhere->setTag("Untagged");
    auto* fence = elsewhere->addComponent<BoxCollider>();
    // The trigger is called by hand, so no physics contact has to be staged and the collider's
    // object decides the result.
    runner->getComponent<thief>()->onTriggerEnter(*fence);
    EXPECT_FALSE(GameManager::GameOver) << "an untagged object ended the run";

    SceneObject* goal = world.createObject("Hideout");
    // The tag must match the string the thief checks for letter by letter, so its spelling can
    // only change in both places together.
    goal->setTag("Destinatoin");
    auto* volume = goal->addComponent<BoxCollider>();
    runner->getComponent<thief>()->onTriggerEnter(*volume);
    // The flag is set within the trigger call itself; the thief's removal is looked at only after
    // a step.
    EXPECT_TRUE(GameManager::GameOver);
    world.step();
    EXPECT_FALSE(kept);
}

// The component destroys the object it touches, and only when that object carries the endpoint
// tag. The rock goes first and survives, and the single log line shows that touching it was not
// reported either.
TEST_F(UtilitiesTest, DestroyManRemovesOnlyTheEndpointsItReaches) {
    SceneObject* man = world.createObject("Man");
    auto* reacher = man->addComponent<destroy_man>();
    SceneObject* mark = world.createObject("Mark");
    mark->setTag("endpoint");
    SceneObject* rock = world.createObject("Rock");
    Ref<SceneObject> markRef(mark), rockRef(rock);
    reacher->onTriggerEnter(*rock->addComponent<BoxCollider>());
    reacher->onTriggerEnter(*mark->addComponent<BoxCollider>());
    world.step();
    EXPECT_FALSE(markRef);
    EXPECT_TRUE(rockRef);
    EXPECT_EQ(tr::log().count("reached position"), 1);
}

TEST_F(UtilitiesTest, TheHealthBarEndsTheRunOnceAtTheFirstStepAtOrBelowZero) {
    SceneObject* bar = node("HealthBar");
    auto* image = bar->addComponent<Image>();
    bar->addComponent<HealthBar>();
    world.activateBuilt(*bar);
    HealthBar::health = 0.2f;  // a hit before the bar's first frame is undone by its start
    world.step();
    EXPECT_EQ(HealthBar::health, 1.0f);
    EXPECT_EQ(image->color, HealthBar::Green);

    struct Step {
        float health;
        bool gameOver;
        float fill;
    };
    // The fill follows the health but stops at empty, so -0.5 shows as 0.
    const Step steps[] = {{0.4f, false, 0.4f}, {0.0f, true, 0.0f}, {-0.5f, false, 0.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.health);
        // The flag is cleared by hand before each step, so a second ending would show. Health 0
        // sets it, and at -0.5 it stays false because the bar has already ended the run.
        GameManager::GameOver = false;
        HealthBar::health = s.health;
        world.runSeconds(0.05);
        EXPECT_EQ(GameManager::GameOver, s.gameOver);
        EXPECT_FLOAT_EQ(image->fillAmount(), s.fill);
    }
}

TEST_F(UtilitiesTest, TheShakeTintsTheBarRedAndGreenAgainAboveThreeTenths) {
    SceneObject* rider = node("Rider");
    auto* animator = rider->addComponent<Animator>();
    animator->states = {"Idle", "Shake"};
    rider->addComponent<playshakeanimation>();
    world.activateBuilt(*rider);
    struct Case {
        bool shaking;
        float health;
        Color before, after;
    };
    // A shake turns the bar red. Without one, health 0.3 is already enough to bring green back,
    // while 0.29 leaves the colour as it was: red stays red and green stays green.
    const Case cases[] = {
        {true, 1.0f, HealthBar::Green, HealthBar::Red},
        {false, 0.3f, HealthBar::Red, HealthBar::Green},
        {false, 0.29f, HealthBar::Red, HealthBar::Red},
        {false, 0.29f, HealthBar::Green, HealthBar::Green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shaking) + " at " + std::to_string(c.health));
        // The flag, the health and the colour are static, so each case writes all three and takes
        // nothing over from the one before.
        playshakeanimation::once = c.shaking;
        HealthBar::health = c.health;
        HealthBar::mycolor = c.before;
        world.runSeconds(0.05);
        EXPECT_EQ(HealthBar::mycolor, c.after);
    }
    // The first case runs for several frames, so a shake started anew in each of them would make
    // the history longer than two.
    EXPECT_EQ(animator->history().size(), 2u) << "the shake started again while it played";
}

TEST_F(UtilitiesTest, TheNoticeHidesItselfFourSecondsAfterItStarts) {
    SceneObject* notice = world.createObject("Notice");
    notice->addComponent<setactivafals>();
    world.runSeconds(3.9);
    EXPECT_TRUE(notice->activeSelf());
    world.runSeconds(0.2);
    EXPECT_FALSE(notice->activeSelf());
}

TEST_F(UtilitiesTest, ATapLoadsTheNextSceneOfTheBuild) {
    world.createObject("Tap")->addComponent<taptocontinue>();
    world.runFrames(5);
    EXPECT_TRUE(sceneIs("Level1")) << "it loaded without a tap";
    world.input().touch({300, 200});
    // The finger stays down for a whole step so that the component gets a frame in which to see
    // it.
    world.step();
    world.input().endTouch();
    EXPECT_TRUE(stepUntilScene("Level2"));
}

TEST_F(UtilitiesTest, TheViewShakesForItsTimeAndThenRestsExactly) {
    SceneObject* cam = world.createObject("Cam");
    // The place has to be set before the component is added, because CameraShake takes its resting
    // position as it is added; the checks below read it before any step.
    cam->transform().setLocalPosition({1, 2, 3});
    auto* shaker = cam->addComponent<CameraShake>();
    EXPECT_EQ(shaker->camTransform.get(), cam);
    EXPECT_EQ(shaker->originalPos, glm::vec3(1, 2, 3));
    shaker->shake = 2;
    bool moved = false;
    double shookFor = 0;
    // The limit of 200 frames is over 3 s, enough for a shake of 2 s, and ends the loop if the
    // count never runs down.
    for (int i = 0; i < 200 && shaker->shake > 0; ++i) {
        world.step();
        moved |= cam->transform().localPosition() != glm::vec3(1, 2, 3);
        const float off = glm::distance(cam->transform().localPosition(), glm::vec3(1, 2, 3));
        EXPECT_LE(off, shaker->shakeAmount + 1e-5f);
        // No step runs in this test before the loop, so the clock at the last pass gives the
        // length of the shake.
        shookFor = world.time().time;
    }
    EXPECT_TRUE(moved);
    EXPECT_NEAR(shookFor, 2.0, 0.05);
    // The loop can end on a frame that still moved the view. One more step with the time used up
    // puts the camera back and leaves shake at exactly 0, even if the last subtraction went below
    // it.
    world.step();
    EXPECT_EQ(shaker->shake, 0.0f);
    EXPECT_EQ(cam->transform().localPosition(), glm::vec3(1, 2, 3));
}

TEST_F(UtilitiesTest, FootstepsPlayTheirClipAndNothingOutOfRange) {
    SceneObject* horse = node("Horse");
    horse->addComponent<AudioSource>();
    auto* steps = horse->addComponent<AudioManager>();
    steps->myfootsteps = {"step_dirt", "step_wood"};
    world.activateBuilt(*horse);
    world.step();
    EXPECT_EQ(steps->len, 2);
    // The indexes run one past each end of the two clips. -1 and 2 must be ignored without a
    // sound, so just two sounds are heard, in the order of the list.
    for (int i : {-1, 0, 1, 2}) steps->audiplay(i);
    ASSERT_EQ(world.audio().heard.size(), 2u);
    EXPECT_EQ(world.audio().heard[0].clip, "step_dirt");
    EXPECT_EQ(world.audio().heard[1].clip, "step_wood");
}

TEST_F(UtilitiesTest, TheSpoolTurnsByTheArrowKeysAndDownWins) {
    SceneObject* spool = node("Spool");
    spool->addComponent<RigidBody>();
    auto* hinge = spool->addComponent<HingeJoint>();
    // Neither value is one the controller uses: the 5 must be overwritten with 0 in the first
    // case, where no key is down, and the 30 must come through each case unchanged.
    hinge->motorTargetVelocity = 5;
    hinge->motorForce = 30;
    auto* control = spool->addComponent<SpoolController>();
    world.activateBuilt(*spool);
    struct Case {
        bool up, down;
        float velocity;
    };
    const Case cases[] = {
        {false, false, 0}, {true, false, 80}, {false, true, -80}, {true, true, -80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.up) + std::to_string(c.down));
        if (c.up) world.input().press("Up");
        if (c.down) world.input().press("Down");
        world.step();
        EXPECT_EQ(hinge->motorTargetVelocity, c.velocity);
        EXPECT_EQ(hinge->motorForce, 30.0f);
        // Both keys are let go after each case, so the next one starts with none held.
        world.input().release("Up");
        world.input().release("Down");
    }
    EXPECT_EQ(control->joint.get(), hinge);
}

TEST_F(UtilitiesTest, TheCameraSwingsBetweenItsTwoPlacesAtItsSpeed) {
    SceneObject* cam = node("Cam");
    auto* swing = cam->addComponent<MoveCam>();
    swing->Pos1 = {0, 10, 0};
    swing->Pos2 = {0, 0, 0};
    swing->speed = 6;  // metres a second: 0.1 m a frame
    world.activateBuilt(*cam);
    world.step();
    // The camera starts at Pos2 with SetDown false, where the tilt is 60 degrees. Setting SetDown
    // makes Pos1 the goal and 0 the tilt.
    EXPECT_NEAR(cam->transform().localEulerAngles().x, 60, 1e-3);
    swing->changCamPos();
    EXPECT_TRUE(swing->SetDown);
    EXPECT_EQ(tr::log().count("Set true"), 1);
    world.runFrames(10);
    // Ten frames at 0.1 m each bring it from height 0 to 1.
    EXPECT_NEAR(cam->transform().localPosition().y, 1.0f, 1e-4);
    EXPECT_NEAR(cam->transform().localEulerAngles().x, 0, 1e-3);
    // Only 9 m remain, and 200 frames could cover 20 m, so the move has to end on Pos1 itself.
    world.runFrames(200);
    EXPECT_EQ(cam->transform().localPosition(), glm::vec3(0, 10, 0)) << "it overshot";
}

TEST_F(UtilitiesTest, TheArrowFacesItsTarget) {
    SceneObject* target = world.createObject("Goal");
    target->transform().setPosition({10, 0, 0});
    SceneObject* arrow = node("Arrow");
    arrow->addComponent<Indicator2d>()->Target = target;
    world.activateBuilt(*arrow);
    world.step();
    // Both are unit vectors, so a dot product of 1 means that the arrow points straight along x,
    // where the target lies.
    EXPECT_NEAR(glm::dot(arrow->transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4);
}

}  // namespace
}  // namespace tr::game::test
