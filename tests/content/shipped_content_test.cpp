// The content the game ships: every file under content/ loads through the loader with every
// game type registered, and every scene of the build runs a frame without an error. Its test
// program links every layer src/all_types.h names.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "all_types.h"
#include "core/game_assets.h"
#include "platform/content/content_library.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "services/custom_analytics.h"

namespace tr::test {
namespace {

// Loads the content directory into a fresh World for each test and takes the log as part of the
// verdict: a line logged above Info level counts as an error. SetUp registers the game types
// before a test calls library.load(), and clears the log so that lines from earlier tests do not
// count. The tests then switch scenes with loadNow, run a frame or two, and look at the world or
// compare errors() with an empty list.
class ShippedContent : public ::testing::Test {
  protected:
    void SetUp() override {
        registerAllTypes();
        tr::log().setEchoToStderr(false);
        tr::log().clear();
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }

    // Returns the texts rather than a count, so a failed comparison prints the messages
    // themselves.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& l : tr::log().lines())
            if (l.level != LogLevel::Info) out.push_back(l.text);
        return out;
    }

    // Declared before the library, which is built on it and so is destroyed first.
    World world;
    ContentLibrary library{world, std::filesystem::path(TR_SOURCE_DIR) / "content"};
};

TEST_F(ShippedContent, EveryFileIsValid) {
    EXPECT_TRUE(library.load());
    EXPECT_EQ(library.checkAll(), 0);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(ShippedContent, BuildStartsWithTheSplashAndHoldsTheScenesCodeNames) {
    ASSERT_TRUE(library.load());
    const auto& order = library.buildOrder();
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "Splash");
    EXPECT_EQ(order[1], "MainMenu");  // the splash loads the next build index
    for (const char* named : {"GamePlay", "MenuRefueling"})
        EXPECT_NE(std::find(order.begin(), order.end(), named), order.end()) << named;
}

TEST_F(ShippedContent, EverySceneOfTheBuildLoadsAndRuns) {
    ASSERT_TRUE(library.load());
    for (const auto& name : library.buildOrder()) {
        EXPECT_TRUE(world.scenes().loadNow(name)) << name;
        world.runFrames(2);
        // Read after the frames, so a scene that hands over to another one at once fails here.
        EXPECT_EQ(world.scenes().activeName(), name);
    }
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(ShippedContent, SharedAssetsAreDefinedAndTheMenuListensToTheBannerEvent) {
    ASSERT_TRUE(library.load());
    auto& assets = game::GameAssets::instance();
    ASSERT_NE(assets.event("HideBanners"), nullptr);
    EXPECT_NE(assets.event("RewardComplete"), nullptr);
    EXPECT_NE(assets.value<bool>("BannersHidden"), nullptr);
    EXPECT_NE(assets.value<int>("RewardAmount"), nullptr);

    ASSERT_TRUE(world.scenes().loadNow("MainMenu"));
    world.runFrames(1);
    SceneObject* banner = world.findPath("/BannerSpace/Banner", true);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->activeInHierarchy());
    // No frame runs between the raise and the check, so the listener has to hide the banner within
    // the call.
    assets.event("HideBanners")->Raise();
    EXPECT_FALSE(banner->activeInHierarchy());
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(ShippedContent, TheFirstSceneInitialisesTheAnalytics) {
    // The flag is static and outlives a test; without this reset an earlier test that ran the
    // first scene could make this one pass.
    game::CustomAnalytics::isInitiated = false;
    ASSERT_TRUE(library.load());
    ASSERT_TRUE(world.scenes().loadNow(library.buildOrder().front()));
    world.runFrames(1);
    EXPECT_TRUE(game::CustomAnalytics::isInitiated);
}

}  // namespace
}  // namespace tr::test
