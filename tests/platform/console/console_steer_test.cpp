// The console's `steer`: the player's horse ridden to a point by the arrow keys alone, ahead,
// to a side and behind it, and the lines that cannot ride.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <set>
#include <string>

#include "platform/animator.h"
#include "platform/console/console.h"
#include "platform/input.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace tr::test {
namespace {

// Every key that was down in some frame.
class KeysSeen : public Component {
  public:
    std::set<std::string> keys;
    void onUpdate() override {
        for (const char* k : {"A", "D", "W", "S", "Left", "Right", "Up", "Down"})
            if (world().input().key(k)) keys.insert(k);
    }
};

// Kills the horse on its object after `after` seconds.
class KillHorse : public Component {
  public:
    float after = 1;
    void onUpdate() override {
        after -= world().time().deltaTime;
        auto* h = object().getComponent<HorseController>();
        if (after <= 0 && h && !h->dead()) h->activateState(h->deathState);
    }
};

class ConsoleSteerTest : public ::testing::Test {
  protected:
    ConsoleSteerTest() {
        tr::log().setEchoToStderr(false);
        world.createObject("Ground")->addComponent<PlaneCollider>()->size = {2000, 2000};
        seen = world.createObject("Keys")->addComponent<KeysSeen>();
    }
    ~ConsoleSteerTest() override { tr::log().setEchoToStderr(true); }

    // A horse standing at the origin facing +z, ridden by the keys.
    HorseController* horse() {
        SceneObject* o = world.createObject("Horse");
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
    void gone(HorseController* h) {
        world.destroy(&h->object());
        world.step();
    }
    float offBy(HorseController* h, float x, float z) {
        const glm::vec3 p = h->transform().position();
        return glm::length(glm::vec2(p.x - x, p.z - z));
    }

    World world;
    PhysicsWorld& physics = world.getOrAddSystem<PhysicsWorld>();
    KeysSeen* seen = nullptr;
    ConsoleRegistry statics;
    Console console{world, nullptr, statics};
};

TEST_F(ConsoleSteerTest, RidesToThePointByTheArrowsAlone) {
    struct Case {
        float x, z, radius;
        const char* turn;  // the arrow held on the way; null: none
    } cases[] = {
        {0, 120, 4, nullptr},  // straight ahead, at a gallop
        {60, 60, 4, "Right"},  // off to the right
        {-40, 30, 2, "Left"},  // to the left, close in
        {0, -50, 4, nullptr},  // behind it: a turn either way
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "to " << k.x << ", " << k.z);
        seen->keys.clear();
        HorseController* h = horse();
        const std::string line = "steer " + std::to_string(k.x) + " " + std::to_string(k.z) + " " +
                                 std::to_string(k.radius) + " 60";
        CommandResult r = console.execute(line);
        ASSERT_TRUE(r.ok()) << r.message;
        EXPECT_LE(offBy(h, k.x, k.z), k.radius + 0.5f);
        EXPECT_EQ(seen->keys.count("A") + seen->keys.count("D") + seen->keys.count("W") +
                      seen->keys.count("S"),
                  0u);  // never the letters: D is the testers' hit on the horse
        EXPECT_EQ(seen->keys.count("Up"), 1u);
        if (k.turn) {
            EXPECT_EQ(seen->keys.count(k.turn), 1u);
        }
        // Nothing stays held after the ride.
        for (const char* key : {"Left", "Right", "Up", "Down"})
            EXPECT_FALSE(world.input().key(key)) << key;
        gone(h);
    }
}

TEST_F(ConsoleSteerTest, LinesThatCannotRideSayWhy) {
    struct Case {
        const char* line;
        bool withHorse;
        const char* says;
    } cases[] = {
        {"steer 10 10", false, "no horse ridden by the keys"},
        {"steer 10", true, "usage: steer X Z [RADIUS [SECONDS]]"},
        {"steer 10 north", true, "'north' is not a number"},
        {"steer 10 10 0", true, "RADIUS must be above 0"},
        {"steer 10 10 4 0", true, "SECONDS from above 0"},
        {"steer 0 500 4 2", true, "did not get within 4 m of 0, 500 in 2 s"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        HorseController* h = k.withHorse ? horse() : nullptr;
        CommandResult r = console.execute(k.line);
        EXPECT_EQ(r.status, CommandStatus::Error);
        EXPECT_NE(r.message.find(k.says), std::string::npos) << r.message;
        for (const char* key : {"Left", "Right", "Up", "Down"})
            EXPECT_FALSE(world.input().key(key)) << key;
        if (h) gone(h);
    }
}

TEST_F(ConsoleSteerTest, StopsWhenTheHorseIsNoLongerRiddenByTheKeys) {
    horse()->object().addComponent<KillHorse>()->after = 1;  // dead a second into the ride
    CommandResult r = console.execute("steer 0 300 4 60");
    EXPECT_EQ(r.status, CommandStatus::Error);
    EXPECT_NE(r.message.find("no longer ridden by the keys"), std::string::npos) << r.message;
}

}  // namespace
}  // namespace tr::test
