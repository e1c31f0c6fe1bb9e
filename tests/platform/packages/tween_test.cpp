// The tween stand-in: linear moves in scaled time, one move per object.

#include <gtest/gtest.h>

#include "platform/kernel/engine_fixture.h"
#include "platform/packages/tween.h"

namespace tr::test {
namespace {

// Runs moves on one object and advances the world by hand, so each position can be worked out from
// the scaled time that has passed. The Tweens reference comes from the fixture's world, and the
// tests ask it how many moves are still running.
class TweenTest : public EngineTest {
  protected:
    SceneObject* obj = world.createObject("Camera");
    Tweens& tweens = Tweens::of(world);
};

TEST_F(TweenTest, MovesLinearlyAndEndsOnTheTarget) {
    obj->transform().setPosition({0, 0, 0});
    tweens.move(*obj, {6, 0, 0}, 3.0f);
    // 6 m in 3 s is 2 m/s, so x is 2 after one second; the next 2.5 s overrun the end, and x must
    // stop at 6.
    world.runSeconds(1.0);
    EXPECT_NEAR(obj->transform().position().x, 2.0f, 1e-3f);
    world.runSeconds(2.5);
    EXPECT_FLOAT_EQ(obj->transform().position().x, 6.0f);
    EXPECT_FALSE(tweens.isTweening(*obj));
}

TEST_F(TweenTest, NewMoveReplacesTheRunningOneFromWhereTheObjectIs) {
    tweens.move(*obj, {10, 0, 0}, 1.0f);
    world.runSeconds(0.5);
    // The object is near x = 5 here. Were the first move still running, it would pull x on towards
    // 10.
    tweens.move(*obj, {0, 0, 10}, 1.0f);
    EXPECT_EQ(tweens.running(), 1u);
    world.runSeconds(1.1);
    const glm::vec3 p = obj->transform().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 10.0f, 1e-4f);
}

TEST_F(TweenTest, StandsStillAtTimeScaleZeroAndDurationZeroPlacesAtOnce) {
    tweens.move(*obj, {4, 0, 0}, 1.0f);
    world.time().setTimeScale(0);
    world.runSeconds(2.0);
    EXPECT_FLOAT_EQ(obj->transform().position().x, 0.0f);
    world.time().setTimeScale(1);

    // The stalled move is still pending, so this one also replaces it, and it lands without a
    // world step.
    tweens.move(*obj, {0, 3, 0}, 0.0f);
    EXPECT_FLOAT_EQ(obj->transform().position().y, 3.0f);
    EXPECT_FALSE(tweens.isTweening(*obj));
}

TEST_F(TweenTest, MoveOfADestroyedObjectEndsQuietly) {
    tweens.move(*obj, {4, 0, 0}, 1.0f);
    world.destroy(obj);
    world.runFrames(3);
    EXPECT_EQ(tweens.running(), 0u);
}

}  // namespace
}  // namespace tr::test
