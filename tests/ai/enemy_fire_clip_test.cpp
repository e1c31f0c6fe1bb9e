// The firing clip's rhythm: when its shots and their ends come while "Fire" is on, and that
// a shot cut short by "Fire" going off still ends.

#include <gtest/gtest.h>

#include <vector>

#include "enemy_fixture.h"

namespace tr::game::test {
namespace {

// Records the world time of each shot and each shot's end, so the tests can compare them with the
// clip's timing. Two listener objects are hooked to the clip's events by name and write into the
// two lists; the tests then switch "Fire", run the world and read the lists.
struct Clip : EnemyTest {
    struct Stamp : Component {
        std::vector<double>* at = nullptr;
        void stamp() { at->push_back(world().time().time); }
    };
    void SetUp() override {
        EnemyTest::SetUp();
        registry().type<Stamp>("EnemyClipStamp").base<Component>().op("stamp", &Stamp::stamp);
        SceneObject* s = world.createObject("Shots");
        s->addComponent<Stamp>()->at = &shots;
        SceneObject* e = world.createObject("Ends");
        e->addComponent<Stamp>()->at = &ends;
        clip = gunman->object().addComponent<EnemyFireClip>();
        clip->onShot.add(s, "stamp");
        clip->onShotEnd.add(e, "stamp");
        // Otherwise he would set "Fire" himself from the distance to the horse and overrule the
        // tests.
        gunman->setEnabled(false);  // the animator is the test's
    }
    std::vector<double> shots, ends;
    EnemyFireClip* clip = nullptr;
};

TEST_F(Clip, ShotsComeAtFirstShotThenEveryIntervalEachEndingAfterShakeTime) {
    frames(1);
    animator->setBool("Fire", true);
    const double start = world.time().time;
    world.runSeconds(3.5);
    // firstShot 0.8, interval 1.5: shots at 0.8, 2.3 (and 3.8 lies beyond).
    ASSERT_EQ(shots.size(), 2u);
    // Events fall on whole frames, so the first shot may come anywhere from 0.8 s to two frames
    // later.
    EXPECT_NEAR(shots[0] - start, 0.8 + 1.0 / 60, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(shots[1] - shots[0], 1.5, 1.0 / 60 + 1e-6);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(ends[0] - shots[0], 0.25, 1.0 / 60 + 1e-6);
    EXPECT_EQ(clip->shots, 2);
}

// The shot at 0.8 s would end at 1.05 s, so switching off at 0.9 s cuts into its shake. Its end
// must still come exactly once, or the view would go on shaking.
TEST_F(Clip, FireGoingOffMidShakeStillEndsTheShotAndRestartsTheRhythm) {
    animator->setBool("Fire", true);
    world.runSeconds(0.9);
    ASSERT_EQ(shots.size(), 1u);
    animator->setBool("Fire", false);
    world.runSeconds(1.0);
    EXPECT_EQ(ends.size(), 1u) << "the shot's end came though the clip stopped";
    EXPECT_EQ(shots.size(), 1u);
    animator->setBool("Fire", true);
    // 0.7 s is short of the 0.8 s wait; the further 0.2 s passes it.
    world.runSeconds(0.7);
    EXPECT_EQ(shots.size(), 1u) << "a new clip waits its first shot again";
    world.runSeconds(0.2);
    EXPECT_EQ(shots.size(), 2u);
}

TEST_F(Clip, DisablingTheClipEndsARunningShake) {
    animator->setBool("Fire", true);
    world.runSeconds(0.85);
    ASSERT_EQ(shots.size(), 1u);
    clip->setEnabled(false);
    // No step is run after disabling, so the end must be sent from within the call; a disabled
    // clip gets no later update to send it.
    EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
}  // namespace tr::game::test
