// The walkers of the world: pace drawn at random, hurrying near the horse, brought back in
// front of a rider who left them far behind, knocked down, and up again only once the rider
// has gone more than 50 m away.

#include "ai/walker_body.h"
#include "criminal_fixture.h"
#include "platform/kernel/template.h"

namespace tr::game::test {
namespace {

TEST(Walker, StartsWalkingToAGoalAtADrawnPace) {
    BountyWorld w;
    navAgentMover* m = w.walker({0, 0, 0});
    w.frames(1);
    EXPECT_GE(m->speed, 1);
    EXPECT_LE(m->speed, 3.5f);
    EXPECT_FLOAT_EQ(m->nAgent->speed, m->speed);
    const bool atAGoal =
        m->destination == glm::vec3(30, 0, 30) || m->destination == glm::vec3(-30, 0, 30);
    EXPECT_TRUE(atAGoal);
    EXPECT_TRUE(m->nAgent->hasPath() || m->nAgent->pathPending());
    // The pace is drawn again and again, each within its range.
    for (int i = 0; i < 50; ++i) {
        m->changeSpeed();
        EXPECT_GE(m->speed, 1);
        EXPECT_LE(m->speed, 3.5f);
    }
}

TEST(Walker, HurriesOnlyWithinEightMetresOfTheHorse) {
    BountyWorld w;
    navAgentMover* m = w.walker({0, 0, 0});
    w.frames(1);
    m->speed = 1.5f;
    w.horse->transform().setPosition(m->transform().position() + glm::vec3(7.9f, 0, 0));
    for (int i = 0; i < 30; ++i) {
        m->checkDifferenceFromHorse();
        EXPECT_GE(m->nAgent->speed, 2.2f);
        EXPECT_LE(m->nAgent->speed, 3.2f);
    }
    w.horse->transform().setPosition(m->transform().position() + glm::vec3(8.1f, 0, 0));
    m->checkDifferenceFromHorse();
    EXPECT_FLOAT_EQ(m->nAgent->speed, 1.5f);
}

TEST(Walker, LeftFarBehindHeReappearsAheadOfTheRider) {
    BountyWorld w;
    navAgentMover* m = w.walker({0, 0, 60});
    w.frames(1);
    const glm::vec3 goal = m->destination;
    // 100 m from the rider (at z = -40) is still within reach.
    w.rider->transform().setPosition({0, 0, -40});
    m->transform().setPosition({0, 0, 59.9f});
    m->checkDifferenceFromRider();
    EXPECT_NEAR(m->transform().position().z, 59.9f, 0.2f);
    // Beyond it: 2 x the reach (2) ahead of the rider, on his facing, walking on to his goal.
    m->transform().setPosition({0, 0, 61});
    w.rider->transform().setEulerAngles({0, 90, 0});
    m->checkDifferenceFromRider();
    const glm::vec3 ahead = w.rider->transform().position() + w.rider->transform().forward() * 4.0f;
    EXPECT_NEAR(m->transform().position().x, ahead.x, 0.01f);
    EXPECT_NEAR(m->transform().position().z, ahead.z, 0.01f);
    EXPECT_TRUE(m->nAgent->enabled());
    EXPECT_EQ(m->destination, goal);
}

TEST(Walker, DownHeStaysDownUntilTheRiderIsFiftyMetresAway) {
    BountyWorld w;
    navAgentMover* m = w.walker({0, 0, 0});
    w.frames(1);
    auto* stats = m->object().getComponent<Stats>();
    stats->SetHealth(0);
    m->dead();
    EXPECT_FALSE(m->Aimer->activeSelf());
    EXPECT_FALSE(m->object().getComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(m->animator->enabled());
    EXPECT_FALSE(m->nAgent->enabled());
    EXPECT_TRUE(m->checkForReset);
    EXPECT_FALSE(m->object().findChild("Head/Hat")->activeSelf());
    EXPECT_FALSE(m->object().findDescendant(kHatName)->getComponent<RigidBody>()->isKinematic);

    // The rider stays within 50 m (he stands 40 m off): no getting up, however long.
    w.seconds(12);
    EXPECT_TRUE(m->checkForReset);
    EXPECT_FALSE(m->animator->enabled());

    // He rides off: 4 s later the walker is up, 3 s after that he walks, healed.
    w.rider->transform().setPosition(m->transform().position() + glm::vec3(0, 0, -50.5f));
    w.frames(1);
    EXPECT_FALSE(m->checkForReset);
    w.seconds(3.9);
    EXPECT_FALSE(m->animator->enabled());
    w.seconds(0.2);
    EXPECT_TRUE(m->animator->enabled());
    EXPECT_TRUE(m->Aimer->activeSelf());
    EXPECT_TRUE(m->object().getComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(m->object().findChild("Head/Hat")->activeSelf());
    EXPECT_TRUE(m->object().findDescendant(kHatName)->getComponent<RigidBody>()->isKinematic);
    EXPECT_TRUE(m->animator->currentState() == "Die" || m->animator->currentState() == "Die1");
    EXPECT_FALSE(m->nAgent->enabled());
    EXPECT_FLOAT_EQ(stats->value("Health"), 0);
    w.seconds(3);
    EXPECT_TRUE(m->nAgent->enabled());
    EXPECT_FLOAT_EQ(stats->value("Health"), 100);
}

TEST(Walker, AHitTakesTheItemShowsTheEffectAndKnocksHimDown) {
    BountyWorld w;
    auto effect = std::make_shared<CodeTemplate>("Dust", [](SceneObject&) {});
    w.world.addTemplate(effect);
    navAgentMover* m = w.walker({0, 0, 0});
    m->HitEffect = effect.get();
    w.frames(1);
    SceneObject* arrow = w.world.createObject("Arrow");
    arrow->transform().setPosition({1, 1.5f, 2});
    m->Hit(arrow);
    EXPECT_TRUE(arrow->destroyed());
    SceneObject* dust = w.world.find("Dust");
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->transform().position(), glm::vec3(1, 1.5f, 2));
    EXPECT_TRUE(m->checkForReset);
    EXPECT_FALSE(m->nAgent->enabled());
}

TEST(Walker, WithNoGoalsHeKeepsHisDestination) {
    BountyWorld w(12345, {});
    navAgentMover* m = w.walker({0, 0, 0});
    m->destination = {3, 0, 3};
    w.frames(1);
    EXPECT_EQ(m->destination, glm::vec3(3, 0, 3));
    EXPECT_EQ(w.errors("no goals to walk to"), 1);
}

}  // namespace
}  // namespace tr::game::test
