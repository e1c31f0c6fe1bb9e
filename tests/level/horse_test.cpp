// The horse's health and death, the death zones, the call-horse button, the camera views and
// the aim toggle.

#include <fmt/format.h>

#include "level/death_zone.h"
#include "level_fixture.h"

namespace tr::game::test {
namespace {

// Drives the gameplay scene through its controller and level, then reads the outcome from the
// fixture's helpers and the scene's components. Every test begins with startWith(), which loads
// the scene, ends the intro and leaves gc on the controller of that load. Hits come from a direct
// HitEffect() call, the D key or a DeathZone, and time moves through step() or run().
class HorseTest : public LevelTest {
  protected:
    // A Simulation run whose level has these health values and number.
    void startWith(int maxHealth, int decrease, int levelNumber) {
        // Captured by value because the hook is stored in the fixture and runs later, when a level
        // template is filled.
        levelSetup = [=](int, int, LevelManager& m, SceneObject&) {
            m.healthMaxValue = maxHealth;
            m.healthDecreaseValue = decrease;
            m.levelNumber = levelNumber;
        };
        // The hook must be set before the load, and skipButton() called after it, because level()
        // reads the LevelManager that the load creates.
        startRun(1, 0);
        level()->skipButton();
    }
    bool red() const {
        return find("/HUD/HealthBar/Fill Area/Fill")->getComponent<Image>()->color ==
               Color{1, 0, 0, 1};
    }
};

// With max 3 and decrease 1 the health goes 3, 2, 1, 0: the second hit leaves 1 and turns the bar
// red, the third kills. With max 4 and decrease 2 it goes 4, 2, 0, so it steps over 1 and the bar
// is not red even at zero.
TEST_F(HorseTest, HitsLowerTheBarTurnItRedAtOneAndKillAtZero) {
    const struct {
        int max, decrease, levelNumber;
        std::vector<float> after;  // health after each hit
        int redFrom;               // the hit from which the bar is red; 0 never
        int deadAt;                // the hit that kills; 0 never
    } cases[] = {
        {3, 1, 100, {2, 1, 0}, 2, 3},
        {4, 2, 100, {2, 0}, 0, 2},
        {3, 1, 0, {2, 1, 0, 0, 0}, 2, 0},  // the training level's horse never dies
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("max {} decrease {} level {}", c.max, c.decrease, c.levelNumber));
        startWith(c.max, c.decrease, c.levelNumber);
        // Counted from 1 so that a hit compares directly with redFrom and deadAt.
        for (size_t hit = 1; hit <= c.after.size(); ++hit) {
            gc->HitEffect();
            EXPECT_EQ(health(), c.after[hit - 1]) << "hit " << hit;
            // The leading test makes 0 mean never; without it, hit >= 0 would hold from the first
            // hit.
            EXPECT_EQ(red(), c.redFrom && static_cast<int>(hit) >= c.redFrom) << "hit " << hit;
            EXPECT_EQ(gc->isdead, c.deadAt && static_cast<int>(hit) >= c.deadAt) << "hit " << hit;
        }
        EXPECT_EQ(gc->bloodEffect->currentState(), "bloodEffect");
        EXPECT_EQ(heard("hit"), static_cast<int>(c.after.size()));
        // The world outlives the case, so sounds left here would be added to the next case's
        // count.
        world.audio().heard.clear();
    }
}

// The key is held over one frame and up in the next, and that costs one hit: 3 becomes 2.
TEST_F(HorseTest, TheDKeyHitsTheHorse) {
    startWith(3, 1, 100);
    world.input().setQaKeys(true);
    world.input().press("D");
    world.step();
    world.input().release("D");
    world.step();
    EXPECT_EQ(health(), 2);
}

TEST_F(HorseTest, DeathStopsHorseAndRiderAndFailsTheLevel3Point5SecondsLater) {
    startWith(1, 1, 100);
    SceneObject* horse = gc->Horse.get();
    // A moving horse is needed here, or the zero velocity checked below would prove nothing.
    horse->getComponent<RigidBody>()->setVelocity({5, 0, 0});
    auto* riderHealth = gc->rider->getComponent<RiderController>();
    const double hitAt = world.time().time;
    gc->HitEffect();
    EXPECT_TRUE(gc->isdead);
    EXPECT_FALSE(gc->playerCamersObj->getComponent<FreeLookCamera>()->enabled());
    EXPECT_TRUE(gc->playerCamersObj->getComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(shown("/HUD/Controls")) << "the HUD hides";
    EXPECT_EQ(count("HitEffect"), 1);
    EXPECT_EQ(horse->getComponent<HorseController>()->activeState, gc->stateID);
    EXPECT_TRUE(horse->getComponent<RigidBody>()->isKinematic);
    EXPECT_EQ(horse->getComponent<RigidBody>()->velocity(), glm::vec3(0));
    auto* riderBody = gc->rider->getComponent<RigidBody>();
    EXPECT_TRUE(riderBody->isKinematic && riderBody->freezePositionX && riderBody->freezeRotationZ);
    EXPECT_EQ(riderHealth->health, 99);
    // The fixture gives the horse Neck and then Saddle, so the last child hides while the first
    // stays.
    EXPECT_FALSE(horse->child(horse->childCount() - 1)->activeSelf());
    EXPECT_TRUE(horse->child(0)->activeSelf());

    world.step();
    EXPECT_EQ(horse->getComponent<Animator>()->getInteger("State"), 10);
    while (count("GameOverMenu") == 0 && world.time().time < hitAt + 10) world.step();
    // The wait is measured in game time and gives up after 10 s, so a menu that comes late or not
    // at all fails here.
    EXPECT_NEAR(world.time().time - hitAt, 3.5, 0.05);
    EXPECT_EQ(heard("fail"), 1);
    EXPECT_FALSE(gc->isdead) << "game over resets it";
    EXPECT_EQ(world.time().timeScale, 0);
}

// The level-failed flow lowers the death flags on purpose: they only keep the dead horse's pose
// and the rider at the horse, and the horse is put away behind the failed panel. What ends the
// run is Constants::isGameOver, which stays up until a restart builds the run again.
TEST_F(HorseTest, TheFailedPanelLowersTheDeathFlagsButTheRunStaysOver) {
    startWith(1, 1, 100);
    gc->isdeadRider = true;  // as content may hold the rider at the horse
    gc->HitEffect();
    run(0.1);
    ASSERT_TRUE(gc->isdead);
    while (count("GameOverMenu") == 0 && world.time().time < 10) world.step();
    ASSERT_EQ(count("GameOverMenu"), 1);
    EXPECT_FALSE(gc->isdead);
    EXPECT_FALSE(gc->isdeadRider);
    EXPECT_TRUE(Constants::isGameOver);
    EXPECT_FALSE(gc->Horse->activeSelf()) << "the dead horse is put away";
    EXPECT_EQ(world.time().timeScale, 0);

    // Behind the panel nothing of the run goes on: the rider stays where he is, no second
    // failed panel comes, and the flags stay down.
    const glm::vec3 riderAt = gc->rider->transform().position();
    gc->Horse->transform().setPosition(riderAt + glm::vec3(20, 0, 0));
    run(5.0);
    EXPECT_EQ(gc->rider->transform().position(), riderAt);
    EXPECT_EQ(count("GameOverMenu"), 1);
    EXPECT_FALSE(gc->isdead);
    EXPECT_TRUE(Constants::isGameOver);

    // The panel's restart builds the run again: alive, and no longer over.
    GameController* failed = gc;
    gc->Restart();
    for (int i = 0; i < 20 && GameController::instance.get() == failed; ++i) world.step();
    gc = GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    ASSERT_NE(gc, failed);
    world.step();
    EXPECT_FALSE(gc->isdead);
    EXPECT_FALSE(Constants::isGameOver);
}

TEST_F(HorseTest, PausingAfterTheKillingHitDelaysTheFailedMenuByThePause) {
    startWith(1, 1, 100);
    // Unscaled time, because game time stands still during the pause and would hide its length.
    const double hitAt = world.time().unscaledTime;
    gc->HitEffect();
    run(1.0);
    gc->PauseGame();
    run(5.0);
    EXPECT_EQ(count("GameOverMenu"), 0) << "the death went on behind the pause menu";
    gc->ResumeGame();
    gc->whenAiming();  // tapping aim while the death waits changes nothing
    gc->whenAiming();
    while (count("GameOverMenu") == 0 && world.time().unscaledTime < hitAt + 20) world.step();
    // 1 s before the pause, 5 s in it and the remaining 2.5 s after it make 8.5 s.
    EXPECT_NEAR(world.time().unscaledTime - hitAt, 3.5 + 5.0, 0.05);
}

// Calls touched() directly, so no colliders are needed. The touch at 0 s counts, the one at 1.0 s
// falls within the 2 s and is ignored, and the one at 2.1 s counts again.
TEST_F(HorseTest, ADeathZoneHitsOnceEveryTwoSecondsAtMost) {
    startWith(5, 1, 100);
    SceneObject* zone = world.createObject("Cactus");
    auto* deathZone = zone->addComponent<DeathZone>();
    deathZone->touched(*gc->Horse);
    EXPECT_EQ(health(), 4);
    run(1.0);
    deathZone->touched(*gc->Horse);  // left and touched again within 2 s
    EXPECT_EQ(health(), 4);
    run(1.1);
    deathZone->touched(*gc->Horse);
    EXPECT_EQ(health(), 3);
    deathZone->touched(*gc->rider);  // only the horse is hurt
    EXPECT_EQ(health(), 3);
}

TEST_F(HorseTest, ADeathZoneHurtsAHorseThatRunsIntoIt) {
    startWith(5, 1, 100);
    SceneObject* zone = world.createObject("Cactus");
    zone->transform().setPosition({50, 0, 0});
    zone->addComponent<BoxCollider>()->size = {2, 2, 2};
    zone->addComponent<DeathZone>();
    gc->Horse->getComponent<BoxCollider>()->size = {1, 1, 1};
    // One frame runs with the two apart, so the move to x 50 starts a new contact. The 0.2 s that
    // follow are shorter than the zone's 2 s wait, so the overlap costs one hit.
    world.step();
    gc->Horse->transform().setPosition({50, 0, 0});
    run(0.2);
    EXPECT_EQ(health(), 4);
}

TEST_F(HorseTest, CallHorseSendsTheHorseToTheRider) {
    startWith(3, 1, 100);
    gc->rider->transform().setPosition({30, 0, 0});
    gc->Horse->transform().setPosition({0, 0, 0});
    gc->callHorse();
    run(6);
    const float gap =
        glm::length(gc->Horse->transform().position() - gc->rider->transform().position());
    // The horse stops about 2 units from the rider; the extra 0.01 allows for rounding.
    EXPECT_LE(gap, 2.01f);
    gc->mountedAfterCallingHorse();
    EXPECT_FALSE(gc->Horse->getComponent<HorseAiDriver>()->enabled());
}

TEST_F(HorseTest, CameraButtonAndAimToggle) {
    startWith(3, 1, 100);
    auto* camera = gc->playerCamersObj->getComponent<FreeLookCamera>();
    // Three presses from the starting view reach first person, which goes with camNum 0.
    for (int i = 0; i < 3; ++i) gc->CamButton();
    EXPECT_TRUE(camera->firstPerson());
    EXPECT_EQ(gc->camNum, 0);
    gc->whenAiming();
    EXPECT_TRUE(gc->isAiming);
    EXPECT_TRUE(camera->firstPerson()) << "starting to aim changes no view";
    // Ending the aim, unlike starting it, does change the view: it leaves first person and sets
    // camNum to 1.
    gc->whenAiming();
    EXPECT_FALSE(gc->isAiming);
    EXPECT_FALSE(camera->firstPerson());
    EXPECT_EQ(gc->camNum, 1);
    gc->CamButton();
    gc->setCurrentCam();
    EXPECT_FALSE(camera->firstPerson());
    EXPECT_EQ(gc->camNum, 1);
}

TEST_F(HorseTest, AHeldRiderFollowsTheHorse) {
    startWith(3, 1, 100);
    gc->Horse->transform().setPosition({7, 1, 2});
    gc->isdeadRider = true;
    world.step();
    EXPECT_EQ(gc->rider->transform().position(), glm::vec3(7, 1, 2));
    // Child 1 is Body, the second child the fixture gives a rider, and it has to land on the horse
    // as well.
    EXPECT_EQ(gc->rider->child(1)->transform().position(), glm::vec3(7, 1, 2));
}

}  // namespace
}  // namespace tr::game::test
