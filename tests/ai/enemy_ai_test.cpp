// The gunman: what he does at each distance with each pair of switches, how his shot lands,
// and what hurts him, down to his one death.

#include <gtest/gtest.h>

#include <cmath>

#include "enemy_fixture.h"
#include "platform/packages/ranged_weapon.h"
#include "platform/packages/rider_controller.h"

namespace tr::game::test {
namespace {

// Places the horse, a wall, a thrown object or the player's rider around one gunman, steps the
// world, then reads back what he did: his animator bools, his agent's destination, his health and
// the effects made. Two tables, one of distances with switches and one of thrown names, run as
// parameterised tests, and the single tests take the edges between their rows. Most of the
// behaviour appears only after a frame has been stepped, so placing comes first, stepping second
// and checking last. Destinations are compared on the ground plane, because the horse's neck hangs
// 1.8 m above the mesh he walks on.
float flat(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// --- where he is and what the switches say ---

struct Situation {
    const char* name;
    float distance;  // metres from him to the horse's neck
    bool canRun, canFollowPlayer;
    const char* anim;    // the one animator bool on
    bool walking;        // the agent goes somewhere (not stopped)
    const char* goesTo;  // "horse", "target", "goal" or "" (stands)
};

// gtest builds a new fixture, world included, for each row, so no row inherits a destination or a
// setLocation from the one before.
class Situations : public EnemyTest, public ::testing::WithParamInterface<Situation> {};

// Checks a whole row at once: the measured distance, the three animator bools, whether the agent
// is stopped and where it is headed. Exactly one of the bools may be on, so a state that forgets
// to clear the previous one fails here.
TEST_P(Situations, AnimatorAndAgentFollowTheDistanceAndTheSwitches) {
    const Situation& s = GetParam();
    SceneObject* target = world.createObject("Target");
    target->transform().setPosition({25, 0, -20});
    // With his own list left empty he falls back on the controller's AiGoals, which the fixture
    // fills with one goal at (-30, 0, 30). The other rows do get a target, so the chasing row also
    // shows that the horse is preferred to it. One entry in either list keeps the choice
    // predictable.
    if (std::string(s.goesTo) != "goal") gunman->TargetsToMove.emplace_back(target);
    gunman->canRun = s.canRun;
    gunman->canFollowPlayer = s.canFollowPlayer;
    horseAt(s.distance);
    frames(2);
    // The tolerance leaves room for the short way he may run during the two frames; at 4 m/s a
    // sixtieth of a second is about 0.07 m.
    EXPECT_NEAR(gunman->dist, s.distance, 0.2f) << s.name;
    for (const char* p : {"Fire", "Run", "Idle"})
        EXPECT_EQ(anim(p), std::string(p) == s.anim) << s.name << ": " << p;
    EXPECT_EQ(!agent->isStopped(), s.walking) << s.name;
    const std::string to = s.goesTo;
    const glm::vec3 dest = agent->destination();
    if (to == "horse") {
        EXPECT_LT(flat(dest, neck->transform().position()), 0.5f) << s.name;
    } else if (to == "target") {
        EXPECT_LT(flat(dest, target->transform().position()), 0.5f) << s.name;
    } else if (to == "goal") {
        EXPECT_LT(flat(dest, goal->transform().position()), 0.5f) << s.name;
    }
    // setLocation marks a destination chosen from a list and then kept. Chasing the horse must
    // leave it off, since that destination has to follow the horse.
    EXPECT_EQ(gunman->setLocation, to == "target" || to == "goal") << s.name;
}

// The rows at 8 m expect Fire whatever the switches say; at 20 m canRun decides between Run and
// Idle, and canFollowPlayer matters only when canRun is on. The row's name becomes the test's
// name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Gunman, Situations,
    ::testing::Values(
        Situation{"InRange", 8, true, false, "Fire", false, ""},
        Situation{"InRangeChaser", 8, true, true, "Fire", false, ""},
        Situation{"InRangeIdle", 8, false, false, "Fire", false, ""},
        Situation{"OutOfRangeChases", 20, true, true, "Run", true, "horse"},
        Situation{"OutOfRangeRunsToHisTarget", 20, true, false, "Run", true, "target"},
        Situation{"OutOfRangeNoTargetsRunsToAGoal", 20, true, false, "Run", true, "goal"},
        Situation{"OutOfRangeStands", 20, false, false, "Idle", false, ""},
        Situation{"OutOfRangeCannotRunEvenAsChaser", 20, false, true, "Idle", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The range includes its own limit. At 12 m he is still idle, so the default limit is shorter than
// that; raising it to the distance he measured makes the two equal.
TEST_F(EnemyTest, ExactlyAtShootingDistanceHeShoots) {
    gunman->canRun = false;
    horseAt(12);
    frames(1);
    ASSERT_TRUE(anim("Idle"));
    // The measured value is used instead of 12 because the square root in horseAt may round, and a
    // difference in the last bit would decide the comparison.
    gunman->MaxDistToShoot = gunman->dist;  // nothing moves: the next frame measures the same
    frames(1);
    EXPECT_TRUE(anim("Fire")) << "at d = MaxDistToShoot = " << gunman->dist;
}

// The turn is a blend over many frames, so it is bounded from both sides: forward z starts at -1,
// must have moved after one frame yet stay below 0.5, and must pass 0.9 after 120 more.
TEST_F(EnemyTest, InRangeHeTurnsTowardTheHorseByTheBlend) {
    gunman->transform().setRotation(math::lookRotation({0, 0, -1}));  // his back to the horse
    horseAt(8);
    frames(1);
    const glm::vec3 f1 = gunman->transform().forward();
    frames(120);
    const glm::vec3 f2 = gunman->transform().forward();
    EXPECT_GT(f1.z, -1.0f + 1e-4f) << "the first frame already turned him";
    EXPECT_LT(f1.z, 0.5f) << "one frame turns only lookAtSpeed x frame time of the way";
    EXPECT_GT(f2.z, 0.9f) << "two seconds later he faces the horse";
}

// The choice is latched by setLocation: moving the target does not move the destination, and
// coming into shooting range releases the latch.
TEST_F(EnemyTest, ARunawayKeepsHisFirstTargetUntilHeWasInRangeAgain) {
    SceneObject* target = world.createObject("Target");
    target->transform().setPosition({25, 0, -20});
    gunman->TargetsToMove.emplace_back(target);
    horseAt(30);
    frames(2);
    ASSERT_LT(flat(agent->destination(), {25, 0, -20}), 0.5f);
    // The same object is moved to the other side, so a destination read afresh from it would land
    // 50 m away from the first one.
    target->transform().setPosition({-25, 0, -20});
    frames(5);
    EXPECT_LT(flat(agent->destination(), {25, 0, -20}), 0.5f) << "he keeps the target he chose";
    // In range and out again: a new choice, which finds the target where it is now.
    horseAt(5);
    frames(1);
    EXPECT_FALSE(gunman->setLocation);
    horseAt(40);
    frames(2);
    EXPECT_LT(flat(agent->destination(), {-25, 0, -20}), 0.5f);
}

// --- the shot ---

TEST_F(EnemyTest, AShotThatHitsTheHorseHurtsItAndBleeds) {
    // Follows one shot through its steps: the frame aims and fills Ray_Hit, audiplay makes the
    // flash, shake applies the hit found by that ray, and stopshake ends the shaking. The test
    // calls the last three itself, as the fixture adds no firing clip.
    horseAt(8);
    frames(1);
    ASSERT_NE(gunman->Ray_Hit.collider, nullptr);
    EXPECT_EQ(&gunman->Ray_Hit.collider->object(), horse);
    gunman->audiplay();
    EXPECT_EQ(made("Muzzle"), 1);
    gunman->shake();
    EXPECT_TRUE(playshakeanimation::once);
    EXPECT_EQ(bar->value(), 99) << "one step off the horse's health";
    EXPECT_EQ(made("Blood"), 1);
    EXPECT_EQ(made("Feathers"), 0);
    gunman->stopshake();
    EXPECT_FALSE(playshakeanimation::once);
    // 0.75 s outlasts both effects, the longer of which lives 0.7 s.
    world.runSeconds(0.75);
    EXPECT_EQ(made("Muzzle"), 0) << "the flash lives 0.15 s";
    EXPECT_EQ(made("Blood"), 0) << "the blood lives 0.7 s";
}

TEST_F(EnemyTest, HisOwnBodyNeverStopsHisShot) {
    // His back to the horse: the line from his gun to the horse runs through his own capsule.
    horse->transform().setPosition({0, 0, -9});
    // A single frame turns him only a little, so the gun point, 0.65 m in front of him, still has
    // his body between it and the horse when the ray is cast.
    frames(1);
    ASSERT_NE(gunman->Ray_Hit.collider, nullptr);
    EXPECT_EQ(&gunman->Ray_Hit.collider->object(), horse);
}

TEST_F(EnemyTest, AShotThatHitsSceneryOnlyRaisesDustThere) {
    SceneObject* wall = world.createObject("Wall");
    wall->transform().setPosition({0, 0, 4});
    auto* box = wall->addComponent<BoxCollider>();
    // The wall fills z from 3.75 to 4.25 and stands from the ground to 4 m. The gun is at z = 0.65
    // and the near side of the horse at about 5.5, so the wall lies across the line between them.
    box->size = {4, 4, 0.5f};
    box->center = {0, 2, 0};
    horseAt(8);
    frames(1);
    ASSERT_NE(gunman->Ray_Hit.collider, nullptr);
    EXPECT_EQ(&gunman->Ray_Hit.collider->object(), wall);
    gunman->shake();
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(made("Feathers"), 1);
    EXPECT_EQ(made("Blood"), 0);
    EXPECT_TRUE(playshakeanimation::once);
}

TEST_F(EnemyTest, AShotWithNothingHitOnlyShakesTheView) {
    // Distance is measured to the neck, not to a collider, so he still counts the horse as in
    // range while his ray finds nothing.
    horse->getComponent<BoxCollider>()->setEnabled(false);
    horseAt(8);
    frames(1);
    EXPECT_EQ(gunman->Ray_Hit.collider, nullptr);
    gunman->shake();
    EXPECT_TRUE(playshakeanimation::once);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(made("Feathers") + made("Blood"), 0);
}

// --- what hurts him ---

// Something that flies into his trigger volume from 3 m away.
// A weak reference back: what hit him is freed at the end of the frame.
Ref<SceneObject> throwAt(World& world, EnemyAI& man, const std::string& name) {
    // Two steps are needed: the first lets physics see the object outside the trigger, the second
    // finds it inside and reports the entry. It ends 0.3 m to the side at a height of 1.2 m,
    // within a trigger of radius 0.6 that reaches from 0.2 to 1.8 m. Being kinematic, it stays
    // where it is put.
    SceneObject* o = world.createObject(name);
    auto* b = o->addComponent<RigidBody>();
    b->isKinematic = true;
    b->useGravity = false;
    o->addComponent<SphereCollider>()->radius = 0.1f;
    o->transform().setPosition(man.transform().position() + glm::vec3(3, 1.2f, 0));
    world.step();
    // Taken before the step that brings the hit, because the raw pointer may dangle after it.
    Ref<SceneObject> ref(o);
    o->transform().setPosition(man.transform().position() + glm::vec3(0.3f, 1.2f, 0));
    world.step();
    return ref;
}

struct Damage {
    const char* name;
    const char* thrown;  // the name of what flies in ("" for none)
    float health;        // his health after it
    bool destroyed;      // the projectile is gone
};

class Damages : public EnemyTest, public ::testing::WithParamInterface<Damage> {};

// He stands still with the horse far off, so the thrown object alone can change his health or draw
// blood.
TEST_P(Damages, WhatFliesInHurtsByItsName) {
    const Damage& d = GetParam();
    gunman->canRun = false;
    horseAt(40);
    frames(1);
    const Ref<SceneObject> o = throwAt(world, *gunman, d.thrown);
    EXPECT_NEAR(gunman->health(), d.health, 1e-5f) << d.name;
    // A projectile that hit may already be freed, which empties the reference, or still be marked
    // as destroyed; both count as gone.
    EXPECT_EQ(!o || o->destroyed(), d.destroyed) << d.name;
    EXPECT_EQ(made("Blood"), d.destroyed ? 1 : 0) << d.name;
}

// The name need only contain the word, as "Arrow(Clone)" and "PistolBullet" show, and its case
// matters, as "bullet" shows. A hit takes 0.1, so 1 becomes 0.9.
INSTANTIATE_TEST_SUITE_P(Gunman, Damages,
                         ::testing::Values(Damage{"Arrow", "Arrow(Clone)", 0.9f, true},
                                           Damage{"Bullet", "PistolBullet", 0.9f, true},
                                           Damage{"LowerCaseIsNoBullet", "bullet", 1, false},
                                           Damage{"Stone", "Stone", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A touch costs 0.05 and sets horseTouched, which blocks further touches until it is cleared 3 s
// later.
TEST_F(EnemyTest, TheHorseTramplesOncePerThreeSeconds) {
    gunman->canRun = false;
    horseAt(40);
    frames(1);
    const glm::vec3 on = gunman->transform().position() + glm::vec3(0, 0, -0.5f);
    const glm::vec3 off = gunman->transform().position() + glm::vec3(0, 0, -30);
    horse->transform().setPosition(on);
    frames(1);
    EXPECT_NEAR(gunman->health(), 0.95f, 1e-5f);
    EXPECT_TRUE(gunman->horseTouched);
    EXPECT_EQ(made("Blood"), 1);
    // The horse has to leave and come back, since a trigger reports an entry and not a stay;
    // otherwise the second check would pass without testing the block.
    horse->transform().setPosition(off);
    frames(1);
    horse->transform().setPosition(on);
    frames(1);
    EXPECT_NEAR(gunman->health(), 0.95f, 1e-5f) << "a second touch within 3 s counts nothing";
    horse->transform().setPosition(off);
    world.runSeconds(3.0);
    EXPECT_FALSE(gunman->horseTouched);
    horse->transform().setPosition(on);
    frames(1);
    EXPECT_NEAR(gunman->health(), 0.90f, 1e-5f);
}

// Nineteen touches at 0.05 leave about 0.05, and the twentieth takes the rest. Calling
// sethorseTouched by hand lifts the block at once, which saves waiting 3 s between touches.
TEST_F(EnemyTest, TwentyTramplesKillHim) {
    for (int i = 0; i < 19; ++i) {
        gunman->onTriggerEnter(*horse->getComponent<BoxCollider>());
        gunman->sethorseTouched();
    }
    EXPECT_FALSE(gunman->isDead);
    gunman->onTriggerEnter(*horse->getComponent<BoxCollider>());
    EXPECT_TRUE(gunman->isDead);
}

// The player's rider, on foot 10 m off, facing the gunman, with a gun in his hand.
RiderController* armedRider(World& world, const glm::vec3& at) {
    SceneObject* r = world.createObject("Rider");
    r->setTag("Player");
    r->transform().setPosition(at);
    auto* rider = r->addComponent<RiderController>();
    SceneObject* g = world.createObject("Revolver", r);
    auto* gun = g->addComponent<RangedWeapon>();
    // No pause between shots, so Fire works on the first call without the test having to wait.
    gun->fireInterval = 0;
    rider->weapons.emplace_back(g);
    return rider;
}

// Shots reach him through the rider's own events and not through his trigger, so this is a second
// path to the same loss of 0.1 and the same blood.
TEST_F(EnemyTest, ThePlayersShotsAreBulletsAndHisSwordIsNot) {
    RiderController* rider = armedRider(world, {0, 0, -10});
    gunman->canRun = false;
    horseAt(40);
    frames(2);  // he hears the rider from his first frame
    rider->SelectSlot(1);
    rider->Fire();
    EXPECT_EQ(rider->lastHit.get(), &gunman->object());
    EXPECT_NEAR(gunman->health(), 0.9f, 1e-5f);
    EXPECT_EQ(made("Blood"), 1);
    // Walk up to him and strike with the sword: no bullet, no harm.
    rider->SelectSlot(0);
    rider->object().transform().setPosition({0, 0, -1.2f});
    frames(1);
    rider->MeleeAttack(1);
    EXPECT_NEAR(gunman->health(), 0.9f, 1e-5f);
}

// Death happens once: the tenth hit of 0.1 empties his health, runs the death events, frees the
// limbs and takes off the hat, and later hits must change none of it.
TEST_F(EnemyTest, TenHitsKillHimOnceAndHitsAfterDeathAreIgnored) {
    int deaths = 0;
    SceneObject* counter = world.createObject("Counter");
    struct Count : Component {
        int* n = nullptr;
        void count() { ++*n; }
    };
    // Events find their method by its registered name, so the local type must be registered before
    // the event can call "count".
    registry().type<Count>("EnemyTestCount").base<Component>().op("count", &Count::count);
    counter->addComponent<Count>()->n = &deaths;
    gunman->eventsToInvokeWhenDie.add(counter, "count");
    horseAt(40);
    frames(1);
    for (int i = 0; i < 9; ++i) gunman->decreaseHealth(gunman->healthDecreaseValue);
    EXPECT_FALSE(gunman->isDead) << "nine hits at 0.1 leave " << gunman->health();
    for (const auto& b : gunman->rbs) EXPECT_TRUE(b->isKinematic);
    gunman->decreaseHealth(gunman->healthDecreaseValue);
    EXPECT_TRUE(gunman->isDead);
    EXPECT_EQ(gunman->health(), 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(gunman->enabled()) << "his death events switch him off";
    // His own root body is not among them; it stays kinematic while these take over the fall.
    ASSERT_EQ(gunman->rbs.size(), 3u) << "hips, head and hat";
    for (const auto& b : gunman->rbs) {
        EXPECT_FALSE(b->isKinematic) << b->object().name();
        EXPECT_TRUE(b->enabled()) << b->object().name();
    }
    EXPECT_FALSE(hatBand->activeSelf()) << "the hat is off";
    EXPECT_FALSE(gunman->getComponent<CapsuleCollider>()->enabled()) << "his standing body goes";
    // Called directly, this reaches him although he is disabled, so the guard has to be in the
    // method itself. The unchanged count of deaths is the telling check, as clamping alone would
    // keep health at 0.
    gunman->decreaseHealth(0.5f);
    throwAt(world, *gunman, "Arrow");
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(gunman->health(), 0);
    // The limbs fall as a ragdoll.
    const float hipsBefore = gunman->Hips->transform().position().y;
    world.runSeconds(1.0);
    // The hips start about 1 m up, so a drop of 0.3 m within a second shows gravity at work and
    // leaves room for limbs that come to rest on one another.
    EXPECT_LT(gunman->Hips->transform().position().y, hipsBefore - 0.3f);
}

TEST_F(EnemyTest, HealthIsClampedAndWrittenToHisImage) {
    // A negative loss would heal him to 6; the clamp holds him at 1, so the next loss of 0.25
    // gives 0.75.
    gunman->decreaseHealth(-5);
    EXPECT_EQ(gunman->health(), 1);
    gunman->decreaseHealth(0.25f);
    EXPECT_NEAR(gunman->healthImg->fillAmount(), 0.75f, 1e-6f);
}

// --- the goal latch ---

TEST_F(EnemyTest, AnAiGoalSendsHimOnOnceInTwoSeconds) {
    SceneObject* target = world.createObject("Target");
    target->transform().setPosition({25, 0, -20});
    gunman->TargetsToMove.emplace_back(target);
    gunman->canRun = false;  // he stands in the goal, so only the latch sends him anywhere
    horseAt(40);
    SceneObject* g = world.createObject("GoalZone");
    g->setTag("AiGoal");
    auto* box = g->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 3, 4};
    box->center = {0, 1.5f, 0};
    // The zone is 4 m wide and centred on him, so he is inside from the start. Being idle he does
    // not leave it, even though the agent has been given a destination.
    frames(2);
    EXPECT_TRUE(gunman->assignedDes);
    EXPECT_LT(flat(agent->destination(), {25, 0, -20}), 0.5f);
    world.runSeconds(1.9);
    EXPECT_TRUE(gunman->assignedDes);
    // This takes the total past 2 s, when the latch is released.
    world.runSeconds(0.2);
    EXPECT_TRUE(gunman->assignedDes) << "still in the zone: cleared and latched again";
}

// --- the switches, through the level ---

TEST_F(EnemyTest, TheLevelsSwitches) {
    gunman->canRun = false;
    gunman->canFollowPlayerNow();
    EXPECT_TRUE(gunman->canRun && gunman->canFollowPlayer);
    gunman->canRunAnyWay();
    EXPECT_TRUE(gunman->canRun);
    EXPECT_FALSE(gunman->canFollowPlayer);
}

TEST_F(EnemyTest, HeSteersRoundOthersOnlyNearThePlayer) {
    struct Case {
        float d;
        bool steers;
    };
    // The limit lies between 59 and 61 m. The last case comes back to 20 m to show that steering
    // is turned on again, not just switched off once.
    for (const Case& c : {Case{8, true}, Case{59, true}, Case{61, false}, Case{20, true}}) {
        SCOPED_TRACE(c.d);
        horseAt(c.d);
        frames(1);
        EXPECT_EQ(agent->avoidOthers, c.steers);
    }
}

}  // namespace
}  // namespace tr::game::test
