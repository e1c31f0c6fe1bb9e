// The autoplay on the shipped content: from the splash through Training and the first
// Simulation level back to the main menu, with the lines a player would notice.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "all_types.h"
#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "level/game_controller.h"
#include "level/level_manager.h"
#include "level/message_syatem.h"
#include "menus/autoplay/key_rider.h"
#include "menus/autoplay/playthrough.h"
#include "menus/loadlevel1.h"
#include "platform/content/content_library.h"
#include "platform/kernel/world.h"
#include "platform/store/key_value_store.h"

namespace tr::game::test {
namespace {

class AutoplayTest : public ::testing::Test {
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
        loadlevel1::async1.reset();
        ASSERT_TRUE(content.load());
    }
    void TearDown() override {
        PlayerPrefsManager::useStore(nullptr);
        tr::log().setEchoToStderr(true);
    }

    std::unique_ptr<KeyValueStore> store = KeyValueStore::openInMemory();
    World world;
    ContentLibrary content{world, std::filesystem::path(TR_SOURCE_DIR) / "content"};
    std::ostringstream out;
};

TEST_F(AutoplayTest, PlaysFromTheSplashThroughTwoLevelsBackToTheMainMenu) {
    Playthrough play(world, out);
    ASSERT_TRUE(play.run()) << out.str();
    const std::string lines = out.str();
    for (const char* seen : {
             "scene: Splash",
             "scene: MainMenu",
             "showroom: cowboy Jack (owned)",
             "showroom: horse Dusty (owned)",
             "menu: mode menu (open: Training, Free roam; locked: Simulation, Shooting, Racing, "
             "Bounty)",
             "level: Training level 1 starts",
             "menu: level cleared",
             "unlock: Training levels 1 to 5 open",
             "menu: mode menu (open: Training, Simulation, Free roam; locked: Shooting, Racing, "
             "Bounty)",
             "level: Simulation level 1 starts",
             "unlock: Simulation levels 1 to 2 open",
             "autoplay: every step happened",
         })
        EXPECT_NE(lines.find(seen), std::string::npos) << "no line \"" << seen << "\" in\n"
                                                       << lines;
    EXPECT_GT(PlayerPrefsManager::getCash(), 0);
    EXPECT_EQ(world.scenes().activeName(), "MainMenu");
}

TEST_F(AutoplayTest, StepThatCannotHappenEndsTheRunNamingIt) {
    // A save whose chosen horse is one the player does not own: the horse page opens on it
    // and offers only Buy, so the player cannot ride on.
    PlayerPrefsManager::setSelectedHorseIndex(2);
    Playthrough play(world, out);
    EXPECT_FALSE(play.run());
    EXPECT_EQ(play.failedStep(), "ride the horse on show") << out.str();
    EXPECT_NE(out.str().find("failed: ride the horse on show: it is not owned"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("every step happened"), std::string::npos);
}

// Which way the autoplay's rider steers: +z is the nose, +x the right hand. A sign slip here
// makes the bot circle away from every gate.
TEST(KeyRiderTest, AngleToTheTargetIsSignedPositiveToTheRight) {
    struct Case {
        glm::vec3 forward, to;
        float degrees;
    };
    for (const Case& c : {Case{{0, 0, 1}, {1, 0, 0}, 90}, Case{{0, 0, 1}, {-1, 0, 0}, -90},
                          Case{{0, 0, 1}, {1, 5, 1}, 45}, Case{{1, 0, 0}, {0, 0, -1}, 90},
                          Case{{0, 0, 1}, {0, 0, 3}, 0}})
        EXPECT_NEAR(KeyRider::angleTo(c.forward, c.to), c.degrees, 1e-3) << c.to.x << "," << c.to.z;
    EXPECT_NEAR(std::fabs(KeyRider::angleTo({0, 0, 1}, {0, 0, -1})), 180, 1e-3);
}

}  // namespace
}  // namespace tr::game::test
