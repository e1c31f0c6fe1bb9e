// The ad SDK, video-ad SDK and device stand-ins: loads end with their outcome after their
// frames, full-screen ads close with the right events, settings read as content writes them
// and refuse bad values with one line, leaving what was there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/settings.h"
#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/device_info.h"
#include "platform/sdk/video_ad_sdk.h"

namespace tr {
namespace {

class AdSdkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log().setEchoToStderr(false);
        // Reset here as well as in TearDown, so a test starts from defaults even if something
        // outside this fixture changed them first.
        AdSdk::settings() = AdSdkSettings{};
        VideoAdSdk::settings() = VideoAdSettings{};
        DeviceInfo::settings() = DeviceSettings{};
    }
    void TearDown() override {
        AdSdk::settings() = AdSdkSettings{};
        VideoAdSdk::settings() = VideoAdSettings{};
        DeviceInfo::settings() = DeviceSettings{};
        log().setEchoToStderr(true);
    }
    World world;
};

struct LoadCase {
    AdFill fill;
    // Compared with the text the callbacks build, so the prefix "failed: " comes from the test and
    // the rest from the SDK.
    const char* event;  // what the game hears
};

TEST_F(AdSdkTest, ALoadEndsAfterItsFramesWithItsOutcome) {
    const std::vector<LoadCase> cases = {{AdFill::Fill, "loaded"},
                                         {AdFill::NoFill, "failed: No fill"},
                                         {AdFill::Failure, "failed: Network error"}};
    for (const auto& c : cases) {
        // Outcome, frames until the load ends, and failure text. The text is set in each case but
        // is heard only for Failure; NoFill reports its own "No fill".
        AdSdk::settings().units["u/1"] = {c.fill, 3, "Network error"};
        World w;
        auto ad = AdSdk::of(w).createInterstitial("u/1");
        // Stays empty until a callback runs, so an empty string means the load has not ended yet.
        std::string heard;
        ad->events.OnAdLoaded = [&] { heard = "loaded"; };
        ad->events.OnAdFailedToLoad = [&](const std::string& m) { heard = "failed: " + m; };
        ad->LoadAd(AdRequestBuilder().Build());
        // Two frames fall short of the three the unit asks for, so nothing may be heard. The two
        // after that make four, which is past the deadline.
        w.runFrames(2);
        EXPECT_EQ(heard, "") << c.event;
        w.runFrames(2);
        EXPECT_EQ(heard, c.event);
        // Both kinds of failure leave the ad unloaded, so IsLoaded agrees with the callback that
        // was heard.
        EXPECT_EQ(ad->IsLoaded(), c.fill == AdFill::Fill);
    }
}

struct CloseCase {
    // How long the player watched before closing, passed to closeFullScreen.
    double seconds;
    bool earned;
};

TEST_F(AdSdkTest, ARewardedAdClosedByThePlayerPaysOnlyAfterItsSeconds) {
    AdSdk::settings().rewardSeconds = 5;
    // 4.9 and 5 sit on either side of the limit of 5: exactly five seconds already earns the
    // reward.
    for (const CloseCase c :
         {CloseCase{0.5, false}, CloseCase{4.9, false}, CloseCase{5, true}, CloseCase{30, true}}) {
        World w;
        auto& sdk = AdSdk::of(w);
        // Without the hold, the ad could end by itself during the 100 frames below and the test
        // would not be the one closing it.
        sdk.holdFullScreen = true;
        auto ad = sdk.createRewarded("r/1");
        int earned = 0, closed = 0;
        ad->events.OnUserEarnedReward = [&](const AdRewardItem&) { ++earned; };
        ad->events.OnAdClosed = [&] { ++closed; };
        // Nothing was set for "r/1", so this load runs on the default settings and has to be
        // finished within the five frames that follow.
        ad->LoadAd(AdRequestBuilder().Build());
        w.runFrames(5);
        ad->Show();
        w.runFrames(100);  // held until the player closes it
        EXPECT_NE(sdk.fullScreen(), nullptr);
        // No frame runs between this call and the checks, so both callbacks must have fired by the
        // time it returns.
        sdk.closeFullScreen(c.seconds);
        EXPECT_EQ(earned, c.earned ? 1 : 0) << c.seconds;
        // An early close still reports closed, once; just the reward is withheld.
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(sdk.fullScreen(), nullptr);
    }
}

TEST_F(AdSdkTest, BannersShowOnlyWhenAskedAndLoaded) {
    auto& sdk = AdSdk::of(world);
    auto b = sdk.createBanner("b/1", AdSize::Banner(), AdPosition::Top);
    b->LoadAd(AdRequestBuilder().Build());
    b->Show();  // before the load ends: shown once it does
    EXPECT_FALSE(b->visible());
    world.runFrames(3);
    EXPECT_TRUE(b->visible());
    b->Hide();
    b->LoadAd(AdRequestBuilder().Build());
    world.runFrames(3);
    EXPECT_FALSE(b->visible());  // a hidden banner stays hidden through a reload
    b->Show();
    // Destroyed while it is showing, so the banner must leave the visible list without a Hide
    // first.
    b->Destroy();
    EXPECT_TRUE(sdk.visibleBanners().empty());
}

TEST_F(AdSdkTest, InitialisationCallsBackAndMainLoopWorkRunsTheFrameAfter) {
    auto& sdk = AdSdk::of(world);
    std::vector<std::string> order;
    sdk.Initialize([&](const AdInitializationStatus&) {
        order.push_back("init");
        // Queued from inside the callback. If this work ran in the same frame, the first check
        // below would already see both entries.
        sdk.RunOnMainLoop([&] { order.push_back("main loop"); });
    });
    world.runFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"init"}));
    world.runFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"init", "main loop"}));
}

TEST_F(AdSdkTest, VideoIsReadyAfterItsFramesAndReportsItsResult) {
    VideoAdSdk::settings().readyFrames = 4;
    VideoAdSdk::settings().result = VideoAdResult::Skipped;
    auto& video = VideoAdSdk::of(world);
    EXPECT_FALSE(video.IsReady());  // not initialised
    video.Initialize("4419203");
    world.runFrames(2);
    EXPECT_FALSE(video.IsReady());
    // Two frames and then three make five, past the four that were set.
    world.runFrames(3);
    ASSERT_TRUE(video.IsReady());
    std::vector<VideoAdResult> results;
    video.Show("", {[&](VideoAdResult r) { results.push_back(r); }});
    // Refused because the first video is still playing. The refusal is reported before that video
    // ends, so Failed comes ahead of Skipped in the results although it belongs to the later call.
    video.Show("", {[&](VideoAdResult r) { results.push_back(r); }});  // one at a time
    world.runFrames(3);
    EXPECT_EQ(results, (std::vector<VideoAdResult>{VideoAdResult::Failed, VideoAdResult::Skipped}));
    EXPECT_FALSE(video.IsReady());  // the next one loads again
}

struct BadBlock {
    const char* doc;
    // Looked for inside the error, not compared with the whole of it. It holds the file, the
    // block, the key path and the value that was refused.
    const char* message;
};

TEST_F(AdSdkTest, SettingsBlocksRefuseBadValuesWithOneLine) {
    const std::vector<BadBlock> bad = {
        {R"({"device": {"memoryMb": 0}})",
         "settings.json: /device: device settings/memoryMb: expected a whole number in [1, "
         "1048576], got 0"},
        {R"({"device": {"reachable": "yes"}})",
         "settings.json: /device: device settings/reachable: expected true or false, got \"yes\""},
        {R"({"device": {"ram": 1}})",
         "settings.json: /device: device settings: unknown key \"ram\" (expected memoryMb, "
         "screenWidth, screenHeight, reachable or installedApps)"},
        {R"({"adSdk": {"interstitial": {"fill": "Maybe"}}})",
         "settings.json: /adSdk: ad SDK settings/interstitial/fill: expected Fill, NoFill or "
         "Failure, got \"Maybe\""},
        {R"({"adSdk": {"showFrames": -2}})",
         "settings.json: /adSdk: ad SDK settings/showFrames: expected a whole number of frames in "
         "[0, 100000], got -2"},
        {R"({"adSdk": {"reward": "Paid"}})",
         "settings.json: /adSdk: ad SDK settings/reward: expected Earned or Skipped, got \"Paid\""},
        {R"({"videoAdSdk": {"result": "Done"}})",
         "settings.json: /videoAdSdk: video-ad settings/result: expected Finished, Skipped or "
         "Failed, got \"Done\""},
    };
    Settings s;
    // A known value that a refused document must leave alone: the first row asks for 0, and the
    // copy must still hold 2048 afterwards.
    s.device.memoryMb = 2048;
    for (const BadBlock& b : bad) {
        // A new copy for each row, so one refused document cannot hide what another changed.
        Settings kept = s;
        std::string error;
        EXPECT_FALSE(readSettings(nlohmann::json::parse(b.doc), "settings.json", kept, error))
            << b.doc;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
        // Messages go out as single lines, so a line break inside one would split it.
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(kept.device, s.device);
        EXPECT_EQ(kept.adSdk, s.adSdk);
    }
}

TEST_F(AdSdkTest, SettingsBlocksRoundTripAndReachTheStandIns) {
    Settings s;
    std::string error;
    ASSERT_TRUE(readSettings(nlohmann::json::parse(R"({
        "device": {"memoryMb": 1500, "reachable": false},
        "adSdk": {"units": {"u/1": {"fill": "NoFill"}}, "reward": "Skipped"},
        "videoAdSdk": {"fills": false}})"),
                             "settings.json", s, error))
        << error;
    // Starts from defaults, so it can equal s only if writeSettings wrote out whatever differs
    // from them.
    Settings back;
    ASSERT_TRUE(readSettings(writeSettings(s), "settings.json", back, error)) << error;
    EXPECT_EQ(back.device, s.device);
    EXPECT_EQ(back.adSdk, s.adSdk);
    EXPECT_EQ(back.videoAdSdk, s.videoAdSdk);
    useSettings(s);
    EXPECT_EQ(DeviceInfo::of(world).systemMemorySize(), 1500);
    EXPECT_FALSE(DeviceInfo::of(world).internetReachable());
    EXPECT_EQ(AdSdk::settings().units.at("u/1").fill, AdFill::NoFill);
    // Puts defaults back through the same call, since what useSettings changed outlives this test.
    useSettings(Settings{});
}

}  // namespace
}  // namespace tr
