// The ads in the window: where banners go, and what the player's close, tap and Escape do to a
// full-screen ad (a rewarded one pays only when closed after its seconds).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "window/ad_overlay.h"

namespace tr::app {
namespace {

struct PlaceCase {
    AdSize size;
    AdPosition position;
    ScreenRect expected;
};

// Expected places in a 1280 x 720 window, with y growing downwards. A 320 x 50 banner is centred
// at x = (1280 - 320) / 2 = 480, and at the bottom its top edge is at 720 - 50 = 670. The smart
// banner takes the window's whole width.
TEST(AdOverlay, BannersGoWhereTheirPositionSays) {
    const std::vector<PlaceCase> cases = {
        {AdSize::Banner(), AdPosition::Top, {480, 0, 320, 50}},
        {AdSize::MediumRectangle(), AdPosition::BottomLeft, {0, 470, 300, 250}},
        {AdSize::SmartBanner(), AdPosition::Top, {0, 0, 1280, 50}},
        {AdSize::Banner(), AdPosition::BottomRight, {960, 670, 320, 50}},
        {AdSize::Banner(), AdPosition::Center, {480, 335, 320, 50}},
    };
    for (const auto& c : cases) {
        const ScreenRect r = bannerRect(c.size, c.position, 1280, 720);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << adPositionName(c.position);
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << adPositionName(c.position);
        EXPECT_FLOAT_EQ(r.w, c.expected.w) << adPositionName(c.position);
        EXPECT_FLOAT_EQ(r.h, c.expected.h) << adPositionName(c.position);
    }
}

// The position is cut to whole pixels, as SDL's mouse events carry integers.
SDL_Event click(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    return e;
}

// Only the key symbol is filled in; the scancode stays zero.
SDL_Event escape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    return e;
}

struct CloseCase {
    const char* name;
    double seconds;  // the ad has been up this long (real time)
    bool useEscape;
    bool earned;
};

TEST(AdOverlay, ClosingARewardedAdPaysOnlyAfterItsSeconds) {
    log().setEchoToStderr(false);
    AdSdk::settings() = AdSdkSettings{};
    // The settings are shared by all worlds, so they are put back to defaults before and after.
    // The cases lie on both sides of these 5 seconds.
    AdSdk::settings().rewardSeconds = 5;
    const std::vector<CloseCase> cases = {{"early X", 1, false, false},
                                          {"early Escape", 4.5, true, false},
                                          {"late X", 6, false, true},
                                          {"late Escape", 5.5, true, true}};
    for (const auto& c : cases) {
        World w;
        AdOverlay overlay;
        overlay.attach(w);
        auto& sdk = AdSdk::of(w);
        auto ad = sdk.createRewarded("r/1");
        int earned = 0, closed = 0;
        ad->events.OnUserEarnedReward = [&](const AdRewardItem&) { ++earned; };
        ad->events.OnAdClosed = [&] { ++closed; };
        ad->LoadAd(AdRequestBuilder().Build());
        // The load gets a few frames to finish before Show.
        w.runFrames(5);
        ad->Show();
        overlay.afterFrame(w, 1280, 720);
        // Measured on the real clock from the moment of Show, as no frame runs in between.
        // Quarter-second steps may overshoot a little, but 4.5 still ends under 5.
        const double until = w.time().realtimeSinceStartup + c.seconds;
        while (w.time().realtimeSinceStartup < until) w.step(0.25);
        const AdOverlayLayout layout = adOverlayLayout(sdk, 1280, 720, c.seconds);
        ASSERT_TRUE(layout.fullScreen);
        // A tap on the ad itself leaves the ad up.
        EXPECT_TRUE(overlay.take(click(640, 360), w, 1280, 720));
        EXPECT_EQ(closed, 0) << c.name;
        // The X is hit halfway across and 2 px below its top edge, wherever the layout puts it.
        const SDL_Event closing =
            c.useEscape ? escape() : click(layout.close.x + layout.close.w / 2, layout.close.y + 2);
        // take returns true when the overlay has used the event, so the game must not see it too.
        EXPECT_TRUE(overlay.take(closing, w, 1280, 720));
        // The closed event comes exactly once, whether or not the reward was earned.
        EXPECT_EQ(closed, 1) << c.name;
        EXPECT_EQ(earned, c.earned ? 1 : 0) << c.name;
        EXPECT_EQ(sdk.fullScreen(), nullptr);
        // With nothing up, the game gets its clicks and keys back.
        EXPECT_FALSE(overlay.take(escape(), w, 1280, 720));
    }
    AdSdk::settings() = AdSdkSettings{};
    log().setEchoToStderr(true);
}

}  // namespace
}  // namespace tr::app
