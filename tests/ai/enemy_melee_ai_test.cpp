// The melee AI of men on foot: walking the waypoints of his area, striking a target, his
// health; and an area without waypoints.

#include <gtest/gtest.h>

#include <cmath>

#include "enemy_fixture.h"
#include "platform/packages/melee_ai.h"
#include "platform/packages/rider_controller.h"

namespace tr::game::test {
namespace {

// Each test builds its own men and area in the fixture's world, advances game time, then reads the
// controller's public state. The first is one continuous story: where the walk ends decides where
// the target is put, and the damage comes before the reset, so its steps depend on their order.
// The second checks the log as well as the goal.
TEST_F(EnemyTest, AMeleeManWalksHisAreaAndStrikesHisTarget) {
    SceneObject* area = world.createObject("WaypointArea");
    area->addComponent<WaypointArea>();
    // The waypoints lie 6 m either side of his start, so the checks on absolute x hold whichever
    // he picks.
    for (float x : {-6.0f, 6.0f})
        world.createObject("W", area)->transform().setPosition({x, 0, 20});
    SceneObject* man = world.createObject("Civilian");
    man->transform().setPosition({0, 0, 20});
    auto* ai = man->addComponent<MeleeAiController>();
    ai->waitTime = 100;  // he stays at the first waypoint he reaches
    frames(1);
    EXPECT_FALSE(ai->goal()) << "no area: he stands";
    ai->SetWaypointArea(area);
    ASSERT_TRUE(ai->goal());
    EXPECT_EQ(std::abs(ai->goal()->x), 6.0f);
    world.runSeconds(5);
    EXPECT_NEAR(std::abs(man->transform().position().x), 6.0f, ai->arriveDistance)
        << "he walked to a waypoint";

    SceneObject* r = world.createObject("Rider");
    r->transform().setPosition(man->transform().position() + glm::vec3(0, 0, 5));
    auto* rider = r->addComponent<RiderController>();
    ai->SetTarget(r);
    world.runSeconds(4);
    EXPECT_GE(ai->strikes, 1);
    EXPECT_LT(rider->health, 100);
    // The loss exceeds the full 100, so health must stop at 0 instead of going negative.
    ai->ChangeHealth(-150);
    EXPECT_TRUE(ai->dead);
    EXPECT_EQ(ai->currentHealth(), 0);
    ai->ResetHealth();
    EXPECT_EQ(ai->currentHealth(), 100);
}

// A man told to go for whatever carries a tag waits, standing, until something active does,
// and then fights it as a target given by name; a hidden one does not count.
TEST_F(EnemyTest, AManWithATargetTagGoesForWhatCarriesIt) {
    SceneObject* man = world.createObject("Outlaw");
    man->transform().setPosition({0, 0, 10});
    auto* ai = man->addComponent<MeleeAiController>();
    ai->targetTag = "Player";
    SceneObject* r = world.createObject("Rider");
    auto* rider = r->addComponent<RiderController>();
    world.runSeconds(1);
    EXPECT_FALSE(ai->target) << "nothing carries the tag yet";
    EXPECT_EQ(man->transform().position().z, 10.0f);
    r->setTag("Player");
    r->setActive(false);
    world.runSeconds(1);
    EXPECT_FALSE(ai->target) << "a hidden object is not gone for";
    r->setActive(true);
    world.runSeconds(10);
    EXPECT_EQ(ai->target.get(), r);
    EXPECT_GE(ai->strikes, 1);
    EXPECT_LT(rider->health, 100);
}

TEST_F(EnemyTest, AnEmptyWaypointAreaIsOneLine) {
    SceneObject* area = world.createObject("Empty");
    area->addComponent<WaypointArea>();
    auto* ai = world.createObject("Civilian")->addComponent<MeleeAiController>();
    ai->waypointArea = area;
    // Two frames, so a message repeated every frame would be counted twice and fail the check.
    frames(2);
    int lines = 0;
    for (const auto& l : tr::log().lines())
        lines += l.text.find("has no waypoints") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(ai->goal());
}

}  // namespace
}  // namespace tr::game::test
