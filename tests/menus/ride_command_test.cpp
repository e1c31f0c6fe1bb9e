// The console's ride on the shipped gameplay scene: a wrong line says what is wrong in one
// line; a ride steers with the arrows (with the testers' keys on, D would hurt the horse),
// keeps to the pace it is given, follows the mesh round the town, and fails when the time
// given runs out.

#include <gtest/gtest.h>

#include <filesystem>

#include "all_types.h"
#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "level/game_controller.h"
#include "level/level_manager.h"
#include "level/message_syatem.h"
#include "platform/console/console.h"
#include "platform/content/content_library.h"
#include "platform/input.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace tr::game::test {
namespace {

class RideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerAllTypes();
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        PlayerPrefsManager::useStore(store.get());
        Constants::reset();
        MessageSyatem::resetInstance();
        GameController::resetInstance();
        LevelManager::resetInstance();
        ASSERT_TRUE(content.load());
        world.input().setQaKeys(true);  // as in the console and scenarios
        // The first bounty: the horse stands on Main Street inside the home gate, facing north.
        for (const char* line :
             {"set static Constants.ModeNumber 5", "set static Constants.CurrentLevel 0",
              "load GamePlay", "frames 2"})
            ASSERT_TRUE(console.execute(line).ok()) << line;
    }
    void TearDown() override {
        PlayerPrefsManager::useStore(nullptr);
        tr::log().setEchoToStderr(true);
    }
    HorseController& horse() {
        return *world.findWithTag("Horse")->getComponent<HorseController>();
    }
    float flatDistanceTo(glm::vec2 p) {
        const glm::vec3 at = world.findWithTag("Horse")->transform().position();
        return glm::length(glm::vec2(at.x, at.z) - p);
    }

    std::unique_ptr<KeyValueStore> store = KeyValueStore::openInMemory();
    World world;
    ContentLibrary content{world, std::filesystem::path(TR_SOURCE_DIR) / "content"};
    Console console{world, store.get()};
};

TEST_F(RideTest, WrongLinesSayWhatIsWrong) {
    const struct {
        const char* line;
        const char* message;  // its start
    } cases[] = {
        {"ride", "where to?; usage: ride [X, Z]|OBJECT"},
        {"ride [1]", "[1] is not a point [X, Z]"},
        {"ride [1, \"a\"]", "[1, \"a\"] is not a point [X, Z]"},
        {"ride [0, 200] within 0", "within 0: a distance above 0 m"},
        {"ride [0, 200] for 0", "for 0: seconds above 0, at most 3600"},
        {"ride [0, 200] at run", "at run: walk, trot, canter or gallop"},
        {"ride [0, 200] for", "'for' wants a value after it"},
        {"ride [0, 200] fast 3", "'fast' is not within, at or for"},
        {"ride /Nobody", "no object at /Nobody"},
    };
    const glm::vec3 start = world.findWithTag("Horse")->transform().position();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandResult r = console.execute(c.line);
        EXPECT_EQ(r.status, CommandStatus::Error);
        EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << r.message;
    }
    EXPECT_EQ(world.findWithTag("Horse")->transform().position(), start);
}

TEST_F(RideTest, RidesByArrowsAtThePaceGivenAndNeverHurtsTheHorse) {
    auto* health = world.findPath("/HUD/HealthBar", true)->getComponent<Slider>();
    const float full = health->value();
    // West of the saloon's corner and back onto the street: turns both ways.
    const CommandResult r = console.execute("ride [-20, 205] within 3 at trot for 60");
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_LE(flatDistanceTo({-20, 205}), 3.0f);
    EXPECT_LE(horse().gait, 1);
    ASSERT_TRUE(console.execute("ride [5, 250] within 3 at walk for 60").ok());
    EXPECT_EQ(horse().gait, 0);
    EXPECT_FLOAT_EQ(health->value(), full);
    EXPECT_FALSE(world.input().key("D") || world.input().key("Right") || world.input().key("W"));
}

TEST_F(RideTest, FollowsAnObjectAndFailsWhenTheTimeRunsOut) {
    const CommandResult late = console.execute("ride [0, 480] for 2");
    EXPECT_EQ(late.status, CommandStatus::Failed);
    EXPECT_EQ(late.message.rfind("expected to ride within 3 m of [0, 480] in 2 s, saw ", 0), 0u)
        << late.message;
    ASSERT_TRUE(console.execute("ride /BountyLevel1/Criminal within 4 for 30").ok());
    const glm::vec3 man = world.findPath("/BountyLevel1/Criminal", true)->transform().position();
    EXPECT_LE(flatDistanceTo({man.x, man.z}), 4.0f);
}

}  // namespace
}  // namespace tr::game::test
