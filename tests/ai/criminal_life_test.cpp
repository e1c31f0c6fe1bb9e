// A criminal's life: caught, led at a pace set by his distance from the horse's neck, fallen
// and dragged (hurt only while the horse moves), back on his feet when it stops, hurt by
// arrows and bullets, and dead once, failing the level.

#include <glm/gtc/quaternion.hpp>

#include "ai/walker_body.h"
#include "criminal_fixture.h"

namespace tr::game::test {
namespace {

// A follow point the test places exactly, instead of the horse's neck.
SceneObject* followPoint(BountyWorld& w, EnemyCatchByPlayer& e, float d) {
    const glm::vec3 at = e.transform().position();
    SceneObject* mark = w.world.createObject("Mark");
    mark->transform().setPosition({at.x + d, at.y, at.z});
    e.player = Ref<SceneObject>(mark);
    return mark;
}

// A caught criminal dragged behind the horse (which stands until told to move).
EnemyCatchByPlayer* draggedCriminal(BountyWorld& w) {
    EnemyCatchByPlayer* e = w.criminal();
    w.frames(1);
    e->NowFollowPlayerPlayer();
    followPoint(w, *e, 13);
    w.frames(1);
    return e;
}

struct PaceCase {
    float d;
    bool stands;
    float speed;
    bool falls;
};

TEST(CriminalPace, TheDistanceFromTheNeckSetsHowHeFollows) {
    const PaceCase cases[] = {
        {1.0f, true, 3, false},   {2.49f, true, 3, false}, {2.5f, false, 1, false},
        {3.99f, false, 1, false}, {4.0f, false, 3, false}, {12.0f, false, 3, false},
        {12.01f, false, 3, true},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.d);
        BountyWorld w;
        EnemyCatchByPlayer* e = w.criminal();
        w.frames(1);
        e->NowFollowPlayerPlayer();
        followPoint(w, *e, c.d);
        w.frames(1);
        EXPECT_FLOAT_EQ(e->dist, c.d);
        NavMeshAgent* agent = e->navMesh.get();
        ASSERT_NE(agent, nullptr);
        EXPECT_EQ(agent->isStopped(), c.stands);
        EXPECT_FLOAT_EQ(agent->speed, c.speed);
        EXPECT_EQ(e->isHanging, c.falls);
        EXPECT_EQ(w.count("FallEvents"), c.falls ? 1 : 0);
        EXPECT_EQ(w.dragEffect->activeSelf(), c.falls);
        for (const auto& rb : e->rbs) {
            EXPECT_EQ(rb->isKinematic, !c.falls);
            EXPECT_FLOAT_EQ(rb->drag, c.falls ? 3.8f : 1.0f);
        }
    }
}

TEST(CriminalPace, NothingHappensBeforeTheCapture) {
    BountyWorld w;
    EnemyCatchByPlayer* e = w.criminal();
    w.frames(1);
    followPoint(w, *e, 20);
    w.frames(5);
    EXPECT_FALSE(e->isHanging);
    EXPECT_FLOAT_EQ(e->dist, 0);
    EXPECT_FALSE(w.healthBar->object().activeSelf());
    e->NowFollowPlayerPlayer();
    EXPECT_TRUE(e->iAmCatched);
    EXPECT_TRUE(w.healthBar->object().activeSelf());
    EXPECT_FLOAT_EQ(w.healthBar->value(), 1);
}

TEST(CriminalDrag, HealthGoesOnlyWhileTheHorseMovesAndHeGetsUpWhenItStops) {
    BountyWorld w;
    EnemyCatchByPlayer* e = draggedCriminal(w);
    ASSERT_TRUE(e->isHanging);
    w.horseMoving(true);
    w.seconds(2);
    EXPECT_NEAR(e->health(), 0.8f, 0.01f);
    EXPECT_NEAR(w.healthBar->value(), e->health(), 1e-6f);

    // The horse stands: no more harm, and the effect goes.
    w.horseMoving(false);
    w.frames(1);
    const float left = e->health();
    EXPECT_FALSE(e->iAmCatched);
    EXPECT_FALSE(w.dragEffect->activeSelf());
    // He lies on his back where the rope left him.
    SceneObject* hips = e->Hips.get();
    hips->getComponent<RigidBody>()->setKinematic(true);
    hips->transform().setPosition({5, 0.2f, 5});
    hips->transform().setRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
    w.seconds(1.9);
    EXPECT_FLOAT_EQ(e->health(), left);
    EXPECT_NE(e->myAnim->currentState(), "Die");

    // 2 s after the stop: on his feet at the rope point, bodies held, "Die" (from the back).
    w.seconds(0.15);
    EXPECT_EQ(e->myAnim->currentState(), "Die");
    EXPECT_NEAR(e->transform().position().x, 5, 0.01f);
    EXPECT_NEAR(e->transform().position().z, 5, 0.01f);
    for (const auto& rb : e->rbs) {
        EXPECT_TRUE(rb->isKinematic);
        EXPECT_FLOAT_EQ(rb->drag, 1);
    }
    EXPECT_TRUE(e->myAnim->enabled());
    EXPECT_TRUE(e->object().getComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(e->navMesh->enabled());
    EXPECT_FALSE(e->iAmCatched);
    EXPECT_TRUE(e->isHanging);
    // And 1 s later he follows again.
    w.seconds(1);
    EXPECT_TRUE(e->navMesh->enabled());
    EXPECT_TRUE(e->iAmCatched);
    EXPECT_FALSE(e->isHanging);
    EXPECT_FLOAT_EQ(e->health(), left);
}

TEST(CriminalDrag, FromTheFrontHeGetsUpTheOtherWay) {
    BountyWorld w;
    EnemyCatchByPlayer* e = draggedCriminal(w);
    w.frames(1);
    SceneObject* hips = e->Hips.get();
    hips->getComponent<RigidBody>()->setKinematic(true);
    hips->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    w.seconds(2.1);
    EXPECT_EQ(e->myAnim->currentState(), "Die1");
}

TEST(CriminalDeath, TenSecondsOfDraggingKillHimOnceAndFailTheLevel) {
    BountyWorld w;
    EnemyCatchByPlayer* e = draggedCriminal(w);
    w.horseMoving(true);
    w.seconds(9.9);
    EXPECT_FALSE(e->isDead);
    EXPECT_GT(e->health(), 0);
    w.seconds(0.2);
    EXPECT_TRUE(e->isDead);
    EXPECT_FLOAT_EQ(e->health(), 0);
    EXPECT_FLOAT_EQ(w.healthBar->value(), 0);
    EXPECT_EQ(w.count("FallEvents"), 2);  // the fall, then the death
    EXPECT_EQ(w.count("GameOverEvents"), 1);
    EXPECT_EQ(w.heard("level_fail"), 1);
    // The hat is off: the worn one hidden, the loose one let go.
    SceneObject* hat = e->object().findDescendant(kHatName);
    EXPECT_FALSE(hat->getComponent<RigidBody>()->isKinematic);
    EXPECT_FALSE(e->object().findChild("Head/Hat")->activeSelf());
    // Dead is dead: more dragging, a stop and hits change nothing.
    w.seconds(2);
    w.horseMoving(false);
    w.seconds(4);
    e->decreaseHealth(0.1f);
    EXPECT_EQ(w.count("FallEvents"), 2);
    EXPECT_EQ(w.count("GameOverEvents"), 1);
    EXPECT_EQ(w.heard("level_fail"), 1);
    EXPECT_NE(e->myAnim->currentState(), "Die");
    EXPECT_NE(e->myAnim->currentState(), "Die1");
}

TEST(CriminalDeath, AfterTheLevelIsOverHeDoesNotDie) {
    BountyWorld w;
    EnemyCatchByPlayer* e = w.criminal();
    w.frames(1);
    Constants::isGameOver = true;
    e->decreaseHealth(1);
    EXPECT_FLOAT_EQ(e->health(), 0);
    EXPECT_FALSE(e->isDead);
    EXPECT_EQ(w.count("FallEvents"), 0);
    EXPECT_EQ(w.count("GameOverEvents"), 0);
    EXPECT_EQ(w.heard("level_fail"), 0);
    EXPECT_TRUE(e->object().findChild("Head/Hat")->activeSelf());
}

TEST(CriminalHits, ArrowsAndBulletsByNameHurtHim) {
    const struct {
        const char* name;
        bool hurts;
    } cases[] = {{"Arrow", true},      {"Bullet", true}, {"PistolBullet(Clone)", true},
                 {"FireArrow2", true}, {"arrow", false}, {"BULLET", false},
                 {"Rock", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BountyWorld w;
        EnemyCatchByPlayer* e = w.criminal();
        w.frames(1);
        auto* shot = w.world.createObject(c.name)->addComponent<SphereCollider>();
        e->onTriggerEnter(*shot);
        EXPECT_FLOAT_EQ(e->health(), c.hurts ? 0.9f : 1.0f);
    }
}

TEST(CriminalHits, TenHitsOfATenthKillAndLaterHitsDoNothing) {
    BountyWorld w;
    EnemyCatchByPlayer* e = w.criminal();
    w.frames(1);
    auto* shot = w.world.createObject("Bullet")->addComponent<SphereCollider>();
    for (int i = 0; i < 9; ++i) e->onTriggerEnter(*shot);
    EXPECT_FALSE(e->isDead);
    e->onTriggerEnter(*shot);
    EXPECT_TRUE(e->isDead);
    EXPECT_FLOAT_EQ(e->health(), 0);
    e->onTriggerEnter(*shot);
    EXPECT_EQ(w.count("GameOverEvents"), 1);
    EXPECT_EQ(w.heard("level_fail"), 1);
}

TEST(CriminalWander, AGoalTriggerSendsHimOnOncePerFiveSeconds) {
    BountyWorld w(7, {{30, 0, 30}, {-30, 0, 30}, {30, 0, -30}, {-30, 0, -30}});
    EnemyCatchByPlayer* e = w.criminal({0, 0, 0}, true);
    w.frames(1);
    EXPECT_TRUE(e->navMesh->hasPath() || e->navMesh->pathPending());
    EXPECT_FLOAT_EQ(e->navMesh->speed, 3);
    SceneObject* goal = w.world.createObject("GoalZone");
    goal->setTag("AiGoal");
    auto* zone = goal->addComponent<BoxCollider>();
    SceneObject* other = w.world.createObject("Fence");
    auto* fence = other->addComponent<BoxCollider>();

    e->onTriggerStay(*fence);
    EXPECT_FALSE(e->assignedDes);
    e->onTriggerStay(*zone);
    EXPECT_TRUE(e->assignedDes);
    w.seconds(4.9);
    EXPECT_TRUE(e->assignedDes);
    w.seconds(0.2);
    EXPECT_FALSE(e->assignedDes);
    // Caught, he no longer wanders.
    e->NowFollowPlayerPlayer();
    e->onTriggerStay(*zone);
    EXPECT_FALSE(e->assignedDes);
}

TEST(CriminalBody, LyingOnTheBackByTheUpperLegs) {
    const struct {
        glm::vec3 h, l, r;
        bool onBack;
    } cases[] = {
        // Legs towards +z of the hips, left at -x: face up.
        {{0, 0, 0}, {-0.15f, 0, 0.1f}, {0.15f, 0, 0.1f}, true},
        {{0, 0, 0}, {-0.15f, 0, -0.1f}, {0.15f, 0, -0.1f}, false},
        // Heights do not count.
        {{0, 1, 0}, {-0.15f, 5, 0.1f}, {0.15f, -3, 0.1f}, true},
        // Turned about the vertical, the same.
        {{2, 0, 2}, {2.1f, 0, 2.15f}, {2.1f, 0, 1.85f}, true},
        // Standing (legs level, side by side) and a missing spread: not on the back.
        {{0, 0, 0}, {-0.15f, -0.1f, 0}, {0.15f, -0.1f, 0}, false},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(liesOnBack(c.h, c.l, c.r), c.onBack);
}

TEST(CriminalWatch, LowHealthIsLoggedEveryFrameOnceWatched) {
    BountyWorld w;
    SceneObject* c = w.world.createObject("Criminal");
    auto* stats = c->addComponent<Stats>();
    auto* brain = c->addComponent<MeleeAiController>();
    auto* watch = c->addComponent<CatchCriminal>();
    watch->vc = Ref<MeleeAiController>(brain);
    stats->SetHealth(20);
    w.frames(3);
    EXPECT_EQ(w.errors("criminal health"), 0);
    watch->startChecking();
    w.frames(3);
    EXPECT_EQ(w.errors("criminal health 20"), 3);
    stats->SetHealth(30);
    w.frames(3);
    EXPECT_EQ(w.errors("criminal health"), 3);
}

}  // namespace
}  // namespace tr::game::test
