// The horse on the ground: gaits from the keys, turning that widens with speed, the sprint
// event, one jump at a time, the death state, and the AI driver riding to a target.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/input.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/package_types.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/platform_types.h"

namespace tr::test {
namespace {

class HorseControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        SceneObject* g = world.createObject("Ground");
        g->addComponent<PlaneCollider>()->size = {2000, 2000};
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }

    // A 450 kg horse standing at the origin facing +z, ridden by the keys.
    HorseController* horse(const std::string& name = "Horse") {
        SceneObject* o = world.createObject(name);
        o->addComponent<Animator>();
        auto* body = o->addComponent<RigidBody>();
        body->mass = 450;
        body->freezeRotationX = body->freezeRotationZ = true;
        auto* box = o->addComponent<BoxCollider>();
        box->size = {1.2f, 2, 2.4f};
        box->center = {0, 1, 0};
        auto* c = o->addComponent<HorseController>();
        c->playerInput = true;
        return c;
    }
    void run(double seconds) {
        const int steps = static_cast<int>(std::lround(seconds / 0.02));
        for (int i = 0; i < steps; ++i) world.step(0.02);
    }
    void tap(const std::string& key) {
        world.input().press(key);
        world.step(0.02);
        world.input().release(key);
        world.step(0.02);
    }
    glm::vec3 pos(HorseController* c) { return c->transform().position(); }

    World world;
    PhysicsWorld& physics = world.getOrAddSystem<PhysicsWorld>();
};

// Each press of W rides one gait up; the sprint (Shift) is the last, flat-out one.
TEST_F(HorseControllerTest, SpeedPerGaitOnFlatGroundOnceSettled) {
    struct Case {
        int presses;
        bool sprint;
        float speed;  // m/s of the default gaits
    } cases[] = {{0, false, 0},  {1, false, 1.8f}, {2, false, 4}, {3, false, 6},
                 {4, false, 12}, {9, false, 12},   {1, true, 14}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.presses << " presses, sprint " << k.sprint);
        HorseController* c = horse("Horse" + std::to_string(k.presses) + (k.sprint ? "s" : ""));
        for (int i = 0; i < k.presses; ++i) tap("W");
        if (k.sprint) world.input().press("LeftShift");
        run(4);
        const glm::vec3 a = pos(c);
        run(1);
        const glm::vec3 b = pos(c);
        EXPECT_NEAR(b.z - a.z, k.speed, 0.05f * k.speed + 0.02f);
        EXPECT_NEAR(b.x, 0, 1e-3f);
        EXPECT_NEAR(b.y, 0, 0.05f) << "stays on the ground";
        if (k.sprint) world.input().release("LeftShift");
        world.destroy(&c->object());
        world.step(0.02);
    }
}

// Full right rein for a while: the circle ridden has about the radius of the speed.
TEST_F(HorseControllerTest, TurningRadiusGrowsWithSpeed) {
    struct Case {
        int presses;
        float low, high;  // metres of the radius ridden
    } cases[] = {{1, 2, 4.5f}, {4, 18, 30}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.presses << " presses");
        HorseController* c = horse("Horse" + std::to_string(k.presses));
        for (int i = 0; i < k.presses; ++i) tap("W");
        run(4);
        world.input().press("D");
        run(1);
        // Three points of the circle give its radius.
        const glm::vec3 p1 = pos(c);
        run(0.4);
        const glm::vec3 p2 = pos(c);
        run(0.4);
        const glm::vec3 p3 = pos(c);
        world.input().release("D");
        const float a = glm::length(p2 - p1), b = glm::length(p3 - p2), d = glm::length(p3 - p1);
        const float area =
            0.5f * std::abs((p2.x - p1.x) * (p3.z - p1.z) - (p3.x - p1.x) * (p2.z - p1.z));
        const float radius = a * b * d / (4 * area);
        EXPECT_GT(radius, k.low);
        EXPECT_LT(radius, k.high);
        world.destroy(&c->object());
        world.step(0.02);
    }
}

TEST_F(HorseControllerTest, ShiftRaisesTheSprintEventTrueThenFalse) {
    HorseController* c = horse();
    HorseBoolEvent& event = HorseBoolEvent::named("TestSprint");
    c->setEnabled(false);
    c->sprintEvent = &event;
    c->setEnabled(true);
    std::vector<bool> heard;
    const int id = event.listen([&](bool on) { heard.push_back(on); });
    // The console's name and the window's two keys.
    for (const char* key : {"LeftShift", "RightShift", "Shift"}) {
        SCOPED_TRACE(key);
        heard.clear();
        world.input().press(key);
        world.step(0.02);
        EXPECT_TRUE(c->sprinting);
        world.step(0.02);
        world.input().release(key);
        world.step(0.02);
        EXPECT_FALSE(c->sprinting);
        EXPECT_EQ(heard, (std::vector<bool>{true, false})) << "once each way, not every frame";
    }
    // The sprint button raises the same event: the horse listens.
    event.Raise(true);
    EXPECT_TRUE(c->sprinting);
    event.Raise(false);
    event.unlisten(id);
    c->setEnabled(false);
    event.Raise(true);
    EXPECT_FALSE(c->sprinting) << "a disabled horse no longer listens";
    // Content may name another event while the horse listens: it still leaves the one it heard.
    c->setEnabled(true);
    c->sprintEvent = &HorseBoolEvent::named("OtherSprint");
    c->setEnabled(false);
    event.Raise(true);
    EXPECT_FALSE(c->sprinting) << "left the event it listened to";
}

TEST_F(HorseControllerTest, JumpsOnceFromTheGroundNotAgainInTheAir) {
    HorseController* c = horse();
    run(0.5);
    tap("Space");
    float peak = 0;
    for (int i = 0; i < 10; ++i) {
        world.step(0.02);
        peak = std::max(peak, pos(c).y);
    }
    EXPECT_GT(pos(c).y, 0.3f) << "in the air";
    tap("Space");  // in the air: nothing
    for (int i = 0; i < 100; ++i) {
        world.step(0.02);
        peak = std::max(peak, pos(c).y);
    }
    // 4 m/s up rises 0.82 m; a second jump in the air would go higher.
    EXPECT_NEAR(peak, 16.0f / (2 * 9.81f), 0.12f);
    EXPECT_NEAR(pos(c).y, 0, 0.05f) << "landed";
    tap("Space");  // on the ground again
    run(0.2);
    EXPECT_GT(pos(c).y, 0.3f) << "jumps again once landed";
}

TEST_F(HorseControllerTest, DeadHorseIgnoresInputAndSetsTheAnimatorState) {
    HorseController* c = horse();
    tap("W");
    run(1);
    c->activateState("Death");
    EXPECT_TRUE(c->dead());
    EXPECT_EQ(c->object().getComponent<Animator>()->getInteger("State"), 10);
    c->object().getComponent<RigidBody>()->stop();
    world.step(0.02);
    const glm::vec3 at = pos(c);
    for (const char* key : {"W", "Space", "D", "Shift"}) {
        world.input().press(key);
        run(0.5);
        world.input().release(key);
    }
    run(0.5);
    EXPECT_LT(glm::length(pos(c) - at), 0.05f);
    EXPECT_EQ(c->gait, -1);
    EXPECT_FALSE(c->sprinting);
    c->activateState("Locomotion");
    EXPECT_EQ(c->object().getComponent<Animator>()->getInteger("State"), 0);
}

// The driver rides there like a horse (turning, at its gaits) and stands once arrived.
TEST_F(HorseControllerTest, AiDriverArrivesAndStops) {
    struct Case {
        glm::vec3 goal;
        float speed;
        double seconds;
    } cases[] = {{{0, 0, 60}, 12, 9}, {{30, 0, 0}, 8, 8}, {{-5, 0, -20}, 6, 10}, {{2, 0, 4}, 8, 5}};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "to " << k.goal.x << "," << k.goal.z);
        HorseController* c = horse("Horse" + std::to_string(n++));
        c->playerInput = false;
        SceneObject* goal = world.createObject("Goal");
        goal->transform().setPosition(k.goal);
        auto* driver = c->object().addComponent<HorseAiDriver>();
        driver->speed = k.speed;
        driver->SetTarget(goal);
        run(k.seconds);
        EXPECT_TRUE(driver->arrived());
        run(1);
        EXPECT_TRUE(driver->arrived());
        EXPECT_LT(std::abs(c->forwardSpeed()), 0.05f) << "stopped";
        world.destroy(goal);
        world.destroy(&c->object());
        world.step(0.02);
    }
}

// Where the world has a navigation mesh the driver rides its path: round a wall, not into it.
TEST_F(HorseControllerTest, AiDriverFollowsTheNavigationPathRoundAWall) {
    SceneObject* field = world.createObject("Field");
    field->addComponent<NavMeshSurface>()->size = {60, 0, 60};
    SceneObject* wall = world.createObject("Wall");
    wall->transform().setPosition({0, 0, 15});
    auto* box = wall->addComponent<BoxCollider>();
    box->size = {20, 2, 1};
    box->center = {0, 1, 0};
    auto* cut = wall->addComponent<NavMeshObstacle>();
    cut->size = box->size;
    cut->center = box->center;
    // A horse is longer than a man: the mesh keeps a horse's half-length clear of walls.
    Navigation& nav = world.getOrAddSystem<Navigation>();
    nav.settings().agentRadius = 1.5f;
    ASSERT_TRUE(nav.build());

    HorseController* c = horse();
    c->playerInput = false;
    SceneObject* goal = world.createObject("Goal");
    goal->transform().setPosition({0, 0, 28});
    auto* driver = c->object().addComponent<HorseAiDriver>();
    driver->speed = 6;
    driver->SetTarget(goal);
    bool touchedWall = false;
    for (int i = 0; i < 1000 && !driver->arrived(); ++i) {
        world.step(0.02);
        const glm::vec3 p = pos(c);
        touchedWall = touchedWall || (std::abs(p.x) < 10.6f && std::abs(p.z - 15) < 1.7f);
    }
    EXPECT_TRUE(driver->arrived());
    EXPECT_FALSE(touchedWall);
}

}  // namespace
}  // namespace tr::test
